/*
 * Runs a kavctl command line from its arguments to the exit code. `runKavctl` parses the line and
 * `runCommand` hands it on: commands with a runner of their own return from the switch, while
 * read, write and verify build a `Run` and go through `runDevices`. There `runOnLine` opens the
 * port once and serves the addresses in turn, and the highest exit code among them is the result.
 * The devices share `Run::state`, so its values, current model and frame log must be set anew
 * before each transfer. Messages gathered in `Complaints` also supply the text of the JSON failure
 * document.
 */
#include "cli/kavctl.h"

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <vector>

#include "cli/address_list.h"
#include "cli/cannot_write.h"
#include "cli/command_line.h"
#include "cli/complaints.h"
#include "cli/console_output.h"
#include "cli/ctl_options.h"
#include "cli/ctl_run.h"
#include "cli/line_options.h"
#include "cli/monitor_command.h"
#include "cli/ports_command.h"
#include "cli/printable.h"
#include "cli/report_command.h"
#include "commands/transfer_report.h"
#include "cli/scan_command.h"
#include "cli/set_csv.h"
#include "cli/set_files.h"
#include "cli/set_report.h"
#include "cli/verify_command.h"
#include "link/comm_log.h"
#include "link/port_open.h"
#include "link/port_texts.h"
#include "netline/line_port.h"
#include "model/catalogue.h"
#include "model/model_texts.h"
#include "model/parameter_file.h"
#include "model/settings_file.h"
#include "model/shared_folder.h"
#include "model/user_file.h"
#include "model/working_paths.h"
#include "tool_state.h"
#include "transfer/read_sequence.h"
#include "transfer/transfer_end.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_texts.h"
#include "transfer/write_sequence.h"

namespace kav::cli {

namespace {

// A device path given on the command line takes precedence over the port from the settings. Either
// way the reason for a failure goes to `run.console`, where `runOnLine` picks it up as the last
// message.
bool openPort(Run& run) {
    if (run.options.devicePath) {
        return link::openDeviceTellingWhy(run.state.port, *run.options.devicePath,
                                          run.state.settings, run.console);
    }
    return link::openPortTellingWhy(run.state.port, run.state.settings, run.sharedFolder,
                                    run.console);
}

// Where the frames of the device at `address` are saved.
transfer::CommLogTarget commLogTargetFor(const Run& run, int address) {
    transfer::CommLogTarget target{run.sharedFolder, std::nullopt};
    if (run.options.commLogPath) {
        target.explicitPath = expandAddress(*run.options.commLogPath, address);
    }
    return target;
}

// Saves the frames logged for the device at `address`; true when the log could not be written.
bool saveLogFailed(Run& run, int address, link::TransferKind kind) {
    const transfer::CommLogTarget target = commLogTargetFor(run, address);
    if (transfer::saveCommLog(run.state, kind, target, run.console) !=
        link::LogFileResult::failed) {
        return false;
    }
    // This complaint is added only for a log path given in the options, and only when
    // `plantedLinkOn` returns something for it. Every other failure is passed on through the
    // return value alone.
    if (target.explicitPath && !model::plantedLinkOn(*target.explicitPath).empty()) {
        run.complaints.say(cannotWriteText(*target.explicitPath));
    }
    return true;
}

// Runs one sequence on the open port for the device at `address` and saves its frames; the port
// stays open for the next device.
TransferRun transferAt(Run& run, int address, link::TransferKind kind,
                       transfer::TransferTally& tally) {
    // `sequenceAt` only adds frames, so without this the log saved for the second address would
    // also hold the frames of the first.
    run.state.commLog.clear();
    const transfer::TransferResult result = sequenceAt(run, address, kind);
    tally = result.tally;
    return {result.count(), saveLogFailed(run, address, kind), result};
}

// A transfer that went through is still reported as failing when its log is lost.
int exitStatusOf(bool transferComplete, const TransferRun& transfer) {
    // An incomplete transfer outranks a lost log: when both happen, the exit code is
    // `exitTransferFailed`.
    if (!transferComplete) return exitTransferFailed;
    return transfer.logFailed ? exitLogFailed : exitSuccess;
}

// read -o with the address put in; empty when no file was asked for.
std::string outputFileFor(const Run& run, int address) {
    const std::string& pattern = run.options.parameterFile;
    return pattern.empty() ? pattern : expandAddress(pattern, address);
}

// In place of the tool's result text, which would name the model the run started from.
DeviceOutcome noKnownModel(Run& run, int address) {
    (run.options.json ? run.err : run.out)
        << "device " << address << ": " << noKnownModelText << '\n';
    return {address, exitTransferFailed, std::string(noKnownModelText)};
}

// Reads one device and, if a file was asked for, saves its set. The checks run from worst to best:
// no known model, rows missing, file not writable, success. Each returns its own outcome, so the
// file is written only after a complete read.
DeviceOutcome readDevice(Run& run, int address, model::DeviceModel startModel) {
    transfer::TransferTally tally;
    const TransferRun transfer = readAt(run, address, startModel, tally);
    // This has to come before the report: `readAt` put the start model and its defaults into the
    // state, and without an identified device they would be shown as if they had been read.
    if (noKnownModelAnswered(tally)) {
        reportSeveralDevices(run, tally);
        return noKnownModel(run, address);
    }
    // As the window says it: an incomplete read gets the failure text and the parameters not
    // read, never the text of a read that went through.
    const commands::TransferReport report =
        commands::readReport(transfer.result, run.state.currentModel);
    const std::string& result = report.text;
    run.console.showMessage(report.text, report.detail);
    const bool incomplete = reportMissingRows(run, tally);

    const std::string file = outputFileFor(run, address);
    // With no file to save, the text of the read is the whole result, and the exit code depends on
    // the missing rows first and the log second.
    if (file.empty()) {
        return {address, exitStatusOf(!incomplete, transfer),
                incomplete ? "read incomplete" : result};
    }
    // `readAt` fills the values with defaults before the transfer, so a set with unanswered rows
    // could mix defaults with values from the device.
    if (incomplete) {
        run.complaints.say(file + " not saved: the set read is incomplete");
        return {address, exitTransferFailed, "read incomplete, not saved"};
    }
    // The path was already tested in `runDevices`, but the write can still fail after the read.
    // The outcome is then `exitUsage`, whether or not the log was saved.
    if (!model::writeParameterFile(file, run.state.values, run.state.currentModel)) {
        const std::string text = cannotWriteText(file);
        run.complaints.say(text);
        return {address, exitUsage, escapeControls(text)};
    }
    return {address, exitStatusOf(true, transfer),
            std::string(model::modelName(run.state.currentModel)) + " read, saved as " + file};
}

// Writes the set into the device at `address`; with --verify, a write that moved every row is
// read back on the same opening (its frames follow the write's in the one log) and compared.
VerifiedDevice writeDevice(Run& run, int address, const model::ParameterSet& set) {
    // The state is loaded from the set again for each address, so nothing left over from the
    // previous device is sent to this one.
    run.state.values = set.values;
    run.state.currentModel = model::layoutModel(set.model);
    run.state.commLog.clear();
    const transfer::TransferResult written = sequenceAt(run, address, link::TransferKind::write);
    const transfer::TransferTally& tally = written.tally;
    std::optional<VerifiedDevice> readBack;
    // A write with missing rows is not read back; `readBack` then stays empty and the outcome is
    // decided from the tally alone. The registers the write passed over are handed on to the
    // comparison.
    if (run.options.verify && written.complete()) {
        readBack = readBackDevice(run, address, set, tally.passedOverRegisters);
    }
    // The log is saved only now because the read-back adds its frames to the same log; saving
    // before it would lose them from the file.
    const TransferRun transfer{written.count(),
                               saveLogFailed(run, address, link::TransferKind::write)};

    // Starts as a failure, so the branches below that only set a text keep `exitTransferFailed`.
    VerifiedDevice device{{address, exitTransferFailed, {}}, std::nullopt, {}, false};
    if (noKnownModelAnswered(tally)) {
        reportSeveralDevices(run, tally);
        device.outcome = noKnownModel(run, address);
        return device;
    }
    // The success text needs at least one row written and, if a read-back took place, a match.
    // With 12 rows written and a read-back that differs, the second argument is false; with 12
    // rows and no read-back it is true, and missing rows are reported separately below.
    const std::string result = transfer::writeResultText(
        model::layoutModel(set.model), transfer.count != 0 && (!readBack || readBack->verified()));
    (run.options.json ? run.err : run.out) << result << '\n';
    const bool incomplete = reportMissingRows(run, tally);
    if (readBack) printReadBack(run, set, *readBack);
    // Zero rows is tested before `incomplete`, so a device that took nothing is not described as
    // partly written.
    if (transfer.count == 0) {
        device.outcome.text =
            tally.optionsUnanswered ? "refused: the option registers got no normal reply" : result;
    } else if (incomplete) {
        device.outcome.text = "written incompletely";
    } else if (readBack) {
        // The read-back's outcome replaces the prepared one as a whole. It is moved from here, so
        // `printReadBack` has to run earlier.
        device = std::move(*readBack);
        // A lost log only changes a success; a failed comparison keeps its own exit code.
        if (device.outcome.exitCode == exitSuccess && transfer.logFailed) {
            device.outcome.exitCode = exitLogFailed;
        }
    } else {
        device.outcome = {address, exitStatusOf(true, transfer), result};
    }
    return device;
}

// The file to send or compare with, read before the port is touched; a file that cannot be
// taken gets the tool's message.
std::optional<model::ParameterSet> loadFileForDevices(Run& run) {
    std::string_view failure;
    std::optional<model::ParameterSet> set = readParameterSet(run.options.parameterFile, failure);
    if (!set) {
        run.console.showMessage(std::string(failure));
        // The console has already shown the reason. It is kept here with the file name for the
        // failure document that `runKavctl` writes from `complaints.text()`.
        run.complaints.keep(escapeControls(run.options.parameterFile) + ": " +
                            std::string(failure));
    }
    return set;
}

// Without an address list, the single address from the settings is used.
std::vector<int> addressesOf(const Run& run) {
    if (run.options.addresses) return *run.options.addresses;
    return {run.state.settings.deviceAddress};
}

void printSummary(std::ostream& out, const std::vector<DeviceOutcome>& outcomes) {
    out << "summary\n";
    for (const DeviceOutcome& o : outcomes) {
        // One-digit addresses are padded, so that 7 and 12 line up. The text may contain a file
        // name, hence the escaping.
        out << "  address " << (o.address < 10 ? " " : "") << o.address << "  exit " << o.exitCode
            << "  " << escapeControls(o.text) << '\n';
    }
}

// Compares the exit codes as numbers, so their numbering is also their ranking. An empty list
// gives `exitSuccess`.
int worstOf(const std::vector<DeviceOutcome>& outcomes) {
    int worst = exitSuccess;
    for (const DeviceOutcome& o : outcomes) worst = std::max(worst, o.exitCode);
    return worst;
}

// Opens the port once and serves every address in turn; one device that fails does not stop
// the others.
int runOnLine(Run& run, const std::function<DeviceOutcome(int)>& serve,
              std::vector<DeviceOutcome>& outcomes) {
    // `outcomes` stays empty when the port does not open; the callers use that to tell this case
    // from a device's result.
    if (!openPort(run)) {
        run.complaints.keep(run.console.lastMessage());
        return exitNoPort;
    }
    // The list is taken before the loop because `sequenceAt` overwrites `settings.deviceAddress`,
    // which `addressesOf` falls back on.
    const std::vector<int> addresses = addressesOf(run);
    const bool several = addresses.size() > 1;
    for (int address : addresses) {
        if (several) run.console.showMessage("== address " + std::to_string(address) + " ==");
        outcomes.push_back(serve(address));
    }
    run.state.port.closePort();
    if (several) printSummary(run.options.json ? run.err : run.out, outcomes);
    return worstOf(outcomes);
}

int runDevices(Run& run) {
    std::vector<DeviceOutcome> outcomes;
    const CtlOptions& o = run.options;
    if (o.command == Command::read) {
        // A read of many seconds must not end in a file that could never be written.
        for (int address : addressesOf(run)) {
            // Each address is checked, since a pattern with {addr} gives a different file for
            // each. One unwritable file stops the command before the port is opened.
            const std::string file = outputFileFor(run, address);
            if (!file.empty() && !model::canWriteFileAtomically(file)) {
                run.complaints.say(cannotWriteText(file));
                return exitUsage;
            }
        }
        // Each read changes `currentModel`, so the starting model is remembered here; otherwise
        // the second device would start from the model of the first.
        const model::DeviceModel startModel = run.state.currentModel;
        return runOnLine(
            run, [&](int address) { return readDevice(run, address, startModel); }, outcomes);
    }
    const std::optional<model::ParameterSet> set = loadFileForDevices(run);
    if (!set) return exitUsage;
    if (o.command == Command::write) {
        std::vector<VerifiedDevice> written;
        const int code = runOnLine(
            run,
            [&](int address) {
                // `runOnLine` needs only the outcome, while the JSON document needs the full
                // result, so that is collected here.
                written.push_back(writeDevice(run, address, *set));
                return written.back().outcome;
            },
            outcomes);
        // No device was served, so there is nothing to list; `runKavctl` writes the failure
        // document for this code if JSON was asked for.
        if (code == exitNoPort && written.empty()) return exitNoPort;
        if (o.json) writeVerifyJson(run.out, o.parameterFile, *set, written, code);
        return code;
    }
    // Commands other than read and write that get this far are handled as verify. As for read, the
    // starting model is captured before the first device can change it.
    const model::DeviceModel startModel = run.state.currentModel;
    std::vector<VerifiedDevice> verified;
    const int code = runOnLine(
        run,
        [&](int address) {
            verified.push_back(verifyDevice(run, address, startModel, *set));
            return verified.back().outcome;
        },
        outcomes);
    if (code == exitNoPort && verified.empty()) return exitNoPort;
    if (o.json) writeVerifyJson(run.out, o.parameterFile, *set, verified, code);
    return code;
}

}  // namespace

transfer::TransferResult sequenceAt(Run& run, int address, link::TransferKind kind) {
    // The address must be in the settings before `contextFor` builds the context from the state. A
    // write sends what the state holds at this point, so the caller fills in values and model
    // first.
    run.state.settings.deviceAddress = address;
    transfer::TransferContext ctx = transfer::contextFor(run.state);
    return kind == link::TransferKind::read
               ? transfer::readAllParameters(ctx, run.console, run.wait)
               : transfer::writeAllParameters(ctx, run.console, run.wait);
}

TransferRun readAt(Run& run, int address, model::DeviceModel startModel,
                   transfer::TransferTally& tally) {
    // The model is set first because the defaults are chosen by it.
    run.state.currentModel = startModel;
    model::resetToDefaults(run.state.values, run.state.currentModel);
    return transferAt(run, address, link::TransferKind::read, tally);
}

void reportSeveralDevices(Run& run, const transfer::TransferTally& tally) {
    if (tally.severalDevicesAt)
        run.complaints.say(link::severalDevicesText(*tally.severalDevicesAt));
}

bool noKnownModelAnswered(const transfer::TransferTally& tally) {
    return !link::identifiedModel(tally.identification).has_value();
}

bool reportMissingRows(Run& run, const transfer::TransferTally& tally) {
    reportSeveralDevices(run, tally);
    if (tally.optionsUnanswered) run.complaints.say("the option registers got no normal reply");
    // With 3 failed rows out of 40 exchanged this says "3 of 40 rows got no normal reply". The
    // return value comes from the tally itself, not from whether a message was printed.
    if (tally.rowsFailed() != 0) {
        run.complaints.say(std::to_string(tally.rowsFailed()) + " of " +
                           std::to_string(tally.rowsExchanged) + " rows got no normal reply");
    }
    return tally.incomplete();
}

namespace {

int runCommand(const CommandLine& line, std::ostream& out, std::ostream& err,
               Complaints& complaints, link::Port& port, const report::PdfRenderer& drawPdf,
               const Wait& wait) {
    // A value here means the parser has already settled the command line, so no command is run.
    if (const std::optional<int> answered = answeredByParser(line, out, complaints)) {
        return *answered;
    }
    const CtlOptions& options = line.ctl;
    switch (line.command) {
        case Command::ports:
            return runPorts(line.ports, out, err);
        case Command::scan:
            return runScan(line.scan, out, err, port, wait, complaints);
        case Command::monitor:
            // The last argument is true only when the output is `std::cout` itself and standard
            // output is a terminal; a pipe or another stream gives false.
            return runMonitorCommand(line.monitor, out, err, complaints,
                                     &out == &std::cout && ::isatty(STDOUT_FILENO) == 1);
        case Command::show:
            // CSV is tested first, so it wins if both formats are set.
            if (options.csv) return runShowCsv(options.parameterFile, options.bom, out, complaints);
            return runShow(options.parameterFile, options.json, out, complaints);
        case Command::report:
            // A field that was not given and one given as an empty text both arrive as an empty
            // string.
            return runReport(options.parameterFile, options.reportFile,
                             {options.site.value_or(""), options.tag.value_or(""),
                              options.engineer.value_or(""), options.comment.value_or(""),
                              options.stamps},
                             drawPdf, out, complaints);
        case Command::diff:
            return runDiff(options.parameterFile, options.secondFile, options.json, out,
                           complaints);
        default:
            break;
    }

    // `Run` holds references to the options, streams and complaints, so it must not outlive this
    // call.
    Run run{options,
            out,
            err,
            complaints,
            options.folder(),
            ToolState(port),
            ConsoleOutput(options.json ? err : out),
            wait};
    // Has to precede `runDevices`, which takes the starting model and the fallback address from
    // the state.
    startWithOverrides(run.state, options, complaints);
    return runDevices(run);
}

}  // namespace

// Supplies a real line port for the whole run; the other overload works on whichever port its
// caller passes in.
int runKavctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const report::PdfRenderer& drawPdf, const Wait& wait) {
    netline::LinePort port;
    return runKavctl(args, out, err, port, drawPdf, wait);
}

int withOutputChecked(int code, std::ostream& out, Complaints& complaints) {
    // Stream errors persist, so this one test also catches a write that failed earlier. The code
    // is raised to at least `exitUsage`, and a higher one is kept.
    if (out.flush()) return code;
    complaints.say("cannot write the output");
    return std::max<int>(code, exitUsage);
}

int runKavctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              link::Port& port, const report::PdfRenderer& drawPdf, const Wait& wait) {
    Complaints complaints(err);
    const CommandLine line = parseCommandLine(args);
    int code = runCommand(line, out, err, complaints, port, drawPdf, wait);
    // A script that asked for JSON gets a document on failure too, not an empty stdout; a
    // scan that got to the port writes its own.
    const bool ownDocument = code == exitNoPort && line.command == Command::scan;
    // The raw arguments are searched for the JSON request, so it is found even when the line could
    // not be parsed into options.
    if ((code == exitUsage || (code == exitNoPort && !ownDocument)) && asksForJson(args)) {
        writeFailureJson(out, complaints.text(), code);
    }
    // A monitor run checks its own, as it goes.
    const bool monitorRan =
        line.command == Command::monitor && line.error.empty() && line.printed.empty();
    // A monitor line that the parser answered with an error or a printed text never ran, so its
    // output is still checked here.
    return monitorRan ? code : withOutputChecked(code, out, complaints);
}

}  // namespace kav::cli

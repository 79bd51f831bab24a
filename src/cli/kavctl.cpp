#include "cli/kavctl.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "cli/address_list.h"
#include "cli/console_output.h"
#include "cli/ctl_options.h"
#include "cli/ctl_run.h"
#include "cli/report_command.h"
#include "cli/set_csv.h"
#include "cli/ports_command.h"
#include "cli/scan_command.h"
#include "cli/set_files.h"
#include "cli/subcommand.h"
#include "cli/verify_command.h"
#include "link/comm_log.h"
#include "link/port_open.h"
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

constexpr std::size_t settingsReadLimit = 260;

// KavTool.ini as the tool would load it, but never created here: a missing or unusable file
// gives the defaults.
void loadSettingsFromFolder(Run& run) {
    const model::FolderRead file =
        model::readFileInFolder(run.sharedFolder, model::settingsFileName, settingsReadLimit);
    if (file.status == model::FolderReadStatus::ok) {
        model::decodeSettings(reinterpret_cast<const std::uint8_t*>(file.bytes.data()),
                              file.bytes.size(), run.state.settings, run.state.currentModel);
    } else if (file.status == model::FolderReadStatus::unusable) {
        run.err << "kavctl: cannot read " << run.sharedFolder << "/" << model::settingsFileName
                << ", using the default settings\n";
    }
    run.state.currentModel = model::layoutModel(run.state.currentModel);
}

void applyOverrides(const CtlOptions& o, model::CommSettings& s) {
    if (o.comNumber) {
        s.portPlus12 = *o.comNumber > 12 ? 1 : 0;
        s.port = *o.comNumber - (s.portPlus12 == 1 ? 12 : 0);
    }
    if (o.baudRate) s.baudRate = *o.baudRate;
    if (o.parity) s.parity = *o.parity;
    if (o.stopBits) s.stopBits = *o.stopBits;
    if (o.timeoutMs) s.timeoutMs = *o.timeoutMs;
    if (o.addresses && o.addresses->size() == 1) s.deviceAddress = o.addresses->front();
    s.protocol = 0;
}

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

// Runs one sequence on the open port for the device at `address` and saves its frames; the port
// stays open for the next device.
TransferRun transferAt(Run& run, int address, link::TransferKind kind,
                       transfer::TransferTally& tally) {
    run.state.settings.deviceAddress = address;
    run.state.commLog.clear();
    transfer::TransferContext ctx = transfer::contextFor(run.state);
    const transfer::TransferResult result = kind == link::TransferKind::read
                                                ? transfer::readAllParameters(ctx, run.console)
                                                : transfer::writeAllParameters(ctx, run.console);
    tally = result.tally;
    const link::LogFileResult log =
        transfer::saveCommLog(run.state, kind, commLogTargetFor(run, address), run.console);
    return {result.count(), log == link::LogFileResult::failed};
}

// A transfer that went through is still reported as failing when its log is lost.
int exitStatusOf(bool transferComplete, const TransferRun& transfer) {
    if (!transferComplete) return exitTransferFailed;
    return transfer.logFailed ? exitLogFailed : exitSuccess;
}

// read -o with the address put in; empty when no file was asked for.
std::string outputFileFor(const Run& run, int address) {
    const std::string& pattern = run.options.parameterFile;
    return pattern.empty() ? pattern : expandAddress(pattern, address);
}

bool reportMissingRows(Run& run, const transfer::TransferTally& tally) {
    if (tally.optionsUnanswered) {
        run.err << "kavctl: the option registers got no normal reply\n";
    }
    if (tally.rowsFailed() != 0) {
        run.err << "kavctl: " << tally.rowsFailed() << " of " << tally.rowsExchanged
                << " rows got no normal reply\n";
    }
    return tally.incomplete();
}

DeviceOutcome readDevice(Run& run, int address, model::DeviceModel startModel) {
    transfer::TransferTally tally;
    const TransferRun transfer = readAt(run, address, startModel, tally);
    const std::string result =
        transfer::readResultText(run.state.currentModel, transfer.count != 0);
    run.out << result << '\n';
    if (transfer.count == 0) return {address, exitTransferFailed, "no known model answered"};
    const bool incomplete = reportMissingRows(run, tally);

    const std::string file = outputFileFor(run, address);
    if (file.empty()) {
        return {address, exitStatusOf(!incomplete, transfer),
                incomplete ? "read incomplete" : result};
    }
    if (incomplete) {
        run.err << "kavctl: " << file << " not saved: the set read is incomplete\n";
        return {address, exitTransferFailed, "read incomplete, not saved"};
    }
    if (!model::writeParameterFile(file, run.state.values, run.state.currentModel)) {
        run.err << "kavctl: cannot write " << file << '\n';
        return {address, exitUsage, "cannot write " + file};
    }
    return {address, exitStatusOf(true, transfer),
            std::string(model::modelName(run.state.currentModel)) + " read, saved as " + file};
}

DeviceOutcome writeDevice(Run& run, int address, const model::ParameterSet& set) {
    run.state.values = set.values;
    run.state.currentModel = model::layoutModel(set.model);
    transfer::TransferTally tally;
    const TransferRun transfer = transferAt(run, address, link::TransferKind::write, tally);
    const std::string result =
        transfer::writeResultText(run.state.currentModel, transfer.count != 0);
    run.out << result << '\n';
    if (transfer.count == 0) return {address, exitTransferFailed, result};
    if (reportMissingRows(run, tally)) {
        return {address, exitTransferFailed, "written incompletely"};
    }
    return {address, exitStatusOf(true, transfer), result};
}

// The file to send or compare with, read before the port is touched; a file that cannot be
// taken gets the tool's message.
std::optional<model::ParameterSet> loadFileForDevices(Run& run) {
    std::string_view failure;
    std::optional<model::ParameterSet> set = readParameterSet(run.options.parameterFile, failure);
    if (!set) run.console.showMessage(std::string(failure));
    return set;
}

std::vector<int> addressesOf(const Run& run) {
    if (run.options.addresses) return *run.options.addresses;
    return {run.state.settings.deviceAddress};
}

void printSummary(std::ostream& out, const std::vector<DeviceOutcome>& outcomes) {
    out << "summary\n";
    for (const DeviceOutcome& o : outcomes) {
        out << "  address " << (o.address < 10 ? " " : "") << o.address << "  exit " << o.exitCode
            << "  " << o.text << '\n';
    }
}

int worstOf(const std::vector<DeviceOutcome>& outcomes) {
    int worst = exitSuccess;
    for (const DeviceOutcome& o : outcomes) worst = std::max(worst, o.exitCode);
    return worst;
}

// Opens the port once and serves every address in turn; one device that fails does not stop
// the others.
int runOnLine(Run& run, const std::function<DeviceOutcome(int)>& serve,
              std::vector<DeviceOutcome>& outcomes) {
    if (!openPort(run)) return exitNoPort;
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
            const std::string file = outputFileFor(run, address);
            if (!file.empty() && !model::canWriteFileAtomically(file)) {
                run.err << "kavctl: cannot write " << file << '\n';
                return exitUsage;
            }
        }
        const model::DeviceModel startModel = run.state.currentModel;
        return runOnLine(
            run, [&](int address) { return readDevice(run, address, startModel); }, outcomes);
    }
    const std::optional<model::ParameterSet> set = loadFileForDevices(run);
    if (!set) return exitUsage;
    if (o.command == Command::write) {
        return runOnLine(
            run, [&](int address) { return writeDevice(run, address, *set); }, outcomes);
    }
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

TransferRun readAt(Run& run, int address, model::DeviceModel startModel,
                   transfer::TransferTally& tally) {
    run.state.currentModel = startModel;
    model::resetToDefaults(run.state.values, run.state.currentModel);
    return transferAt(run, address, link::TransferKind::read, tally);
}

int runKavctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const report::PdfRenderer& drawPdf) {
    // Commands with options of their own parse their arguments themselves.
    const std::string word = commandWord(args);
    if (word == "ports") return runPorts(args, out, err);
    if (word == "scan") return runScan(args, out, err);
    const ParsedCommandLine parsed = parseCommandLine(args);
    if (!parsed.error.empty()) {
        err << "kavctl: " << parsed.error << " (see kavctl --help)\n";
        return exitUsage;
    }
    const CtlOptions& options = parsed.options;
    switch (options.command) {
        case Command::help:
            out << kavctlUsage;
            return exitSuccess;
        case Command::show:
            if (options.csv) return runShowCsv(options.parameterFile, out, err);
            return runShow(options.parameterFile, options.json, out, err);
        case Command::report:
            return runReport(options.parameterFile, options.reportFile, drawPdf, out, err);
        case Command::diff:
            return runDiff(options.parameterFile, options.secondFile, options.json, out, err);
        default:
            break;
    }

    Run run{options,
            out,
            err,
            options.sharedFolder.empty() ? std::string(model::defaultSharedFolder)
                                         : options.sharedFolder,
            {},
            ConsoleOutput(options.json ? err : out)};
    loadSettingsFromFolder(run);
    applyOverrides(options, run.state.settings);
    return runDevices(run);
}

}  // namespace kav::cli

#include "cli/kavctl.h"

#include "cli/console_output.h"
#include "cli/ctl_options.h"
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
#include "transfer/transfer_texts.h"
#include "transfer/write_sequence.h"

namespace kav::cli {

namespace {

constexpr std::size_t settingsReadLimit = 260;

struct Run {
    const CtlOptions& options;
    std::ostream& out;
    std::ostream& err;
    std::string sharedFolder;
    ToolState state;
    ConsoleOutput console{out};
};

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
    if (o.deviceAddress) s.deviceAddress = *o.deviceAddress;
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

struct TransferRun {
    int count;
    bool logFailed;
};

// Runs one sequence on the open port and closes it, as the tool's commands do.
TransferRun transferOnce(Run& run, link::TransferKind kind, transfer::TransferTally& tally) {
    transfer::TransferContext ctx = transfer::contextFor(run.state);
    const int count =
        kind == link::TransferKind::read
            ? transfer::readAllParameters(ctx, run.console, transfer::sleepFor, &tally)
            : transfer::writeAllParameters(ctx, run.console, transfer::sleepFor, &tally);
    const link::LogFileResult log = transfer::finishTransfer(
        run.state, kind, {run.sharedFolder, run.options.commLogPath}, run.console);
    return {count, log == link::LogFileResult::failed};
}

// A transfer that went through is still reported as failing when its log is lost.
int exitStatusOf(bool transferComplete, const TransferRun& transfer) {
    if (!transferComplete) return exitTransferFailed;
    return transfer.logFailed ? exitLogFailed : exitSuccess;
}

bool reportMissingRows(Run& run, const transfer::TransferTally& tally) {
    if (tally.optionsUnanswered) {
        run.err << "kavctl: the option registers got no normal reply\n";
    }
    if (tally.rowsFailed != 0) {
        run.err << "kavctl: " << tally.rowsFailed << " of " << tally.rowsExchanged
                << " rows got no normal reply\n";
    }
    return tally.optionsUnanswered || tally.rowsFailed != 0;
}

int runRead(Run& run) {
    const std::string& file = run.options.parameterFile;
    // A read of many seconds must not end in a file that could never be written.
    if (!file.empty() && !model::canWriteFileAtomically(file)) {
        run.err << "kavctl: cannot write " << file << '\n';
        return exitUsage;
    }
    model::resetToDefaults(run.state.values, run.state.currentModel);
    run.state.commLog.clear();
    if (!openPort(run)) return exitNoPort;

    transfer::TransferTally tally;
    const TransferRun transfer = transferOnce(run, link::TransferKind::read, tally);
    run.out << transfer::readResultText(run.state.currentModel, transfer.count) << '\n';
    if (transfer.count == 0) return exitTransferFailed;
    const bool incomplete = reportMissingRows(run, tally);

    if (!file.empty()) {
        if (incomplete) {
            run.err << "kavctl: " << file << " not saved: the set read is incomplete\n";
        } else if (!model::writeParameterFile(file, run.state.values, run.state.currentModel)) {
            run.err << "kavctl: cannot write " << file << '\n';
            return exitUsage;
        }
    }
    return exitStatusOf(!incomplete, transfer);
}

int runWrite(Run& run) {
    const model::ParameterFileRead file =
        model::readParameterFile(run.options.parameterFile, run.state.values);
    switch (file.outcome) {
        case model::ParameterFileOutcome::cannotOpen:
            run.console.showMessage(std::string(model::cannotOpenFileText));
            return exitUsage;
        case model::ParameterFileOutcome::invalidData:
            run.console.showMessage(std::string(model::invalidFileDataText));
            return exitUsage;
        case model::ParameterFileOutcome::success:
            break;
    }
    run.state.currentModel = model::layoutModel(file.model);
    run.state.commLog.clear();
    if (!openPort(run)) return exitNoPort;

    transfer::TransferTally tally;
    const TransferRun transfer = transferOnce(run, link::TransferKind::write, tally);
    run.out << transfer::writeResultText(run.state.currentModel, transfer.count) << '\n';
    if (transfer.count == 0) return exitTransferFailed;
    return exitStatusOf(!reportMissingRows(run, tally), transfer);
}

}  // namespace

int runKavctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ParsedCommandLine parsed = parseCommandLine(args);
    if (!parsed.error.empty()) {
        err << "kavctl: " << parsed.error << " (see kavctl --help)\n";
        return exitUsage;
    }
    const CtlOptions& options = parsed.options;
    if (options.command == Command::help) {
        out << kavctlUsage;
        return exitSuccess;
    }

    Run run{options,
            out,
            err,
            options.sharedFolder.empty() ? std::string(model::defaultSharedFolder)
                                         : options.sharedFolder,
            {}};
    loadSettingsFromFolder(run);
    applyOverrides(options, run.state.settings);
    return options.command == Command::read ? runRead(run) : runWrite(run);
}

}  // namespace kav::cli

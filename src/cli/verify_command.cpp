/*
 * Checks a device against a parameter file: the device is read into the run's state, the set it
 * holds is built from that state and the tally, and the two sets are compared. verifyDevice does
 * this for a plain check and prints what it finds; readBackDevice does it after a write and leaves
 * the findings to printReadBack. Both start from a failed outcome that only a full, equal read
 * turns into success, and both leave the held set empty when no known model answered.
 * writeVerifyJson turns a list of such results into one document.
 */
#include "cli/verify_command.h"

#include "cli/kavctl.h"
#include "cli/set_report.h"
#include "commands/transfer_report.h"
#include "model/catalogue.h"
#include "transfer/transfer_texts.h"

namespace kav::cli {

namespace {

const char* const holdsText = "holds the file's set";
const char* const holdsLogLostText = "holds the file's set; its log was not written";
const char* const differsText = "differs from the file";
const char* const incompleteText = "read incomplete";
const char* const writtenAndVerifiedText = "written and read back equal to the file";
const char* const readBackDiffersText = "written, but it reads back differently";
const char* const readBackIncompleteText = "written, but its read-back is incomplete";
const char* const readBackLostText = "written, but no known model answered the read-back";

std::string deviceName(int address) { return "device " + std::to_string(address); }

}  // namespace

VerifiedDevice verifyDevice(Run& run, int address, model::DeviceModel startModel,
                            const model::ParameterSet& file) {
    // A reference, not a copy: the model and values are taken from it after readAt has run.
    const ToolState& state = run.state;
    transfer::TransferTally tally;
    const TransferRun transfer = readAt(run, address, startModel, tally);
    const bool logFailed = transfer.logFailed;

    // This exit code stands unless the read is full and equal: a device that differs or was read
    // in part keeps it too.
    VerifiedDevice v{
        {address, exitTransferFailed, std::string(noKnownModelText)}, std::nullopt, {}, false};
    // When JSON is asked for, out is kept for the document and the text goes to err.
    std::ostream& text = run.options.json ? run.err : run.out;
    // The tool's result text would name the model the run started from.
    if (noKnownModelAnswered(tally)) {
        reportSeveralDevices(run, tally);
        text << deviceName(address) << ": " << noKnownModelText << '\n';
        return v;
    }
    const commands::TransferReport report = commands::readReport(transfer.result, state.currentModel);
    run.console.showMessage(report.text, report.detail);
    model::ParameterSet held{state.currentModel, state.values, {}};
    // A register without a normal reply still has some value in state.values; listing it here
    // marks that value as not the device's.
    held.unknownRegisters.insert(tally.failedRegisters.begin(), tally.failedRegisters.end());
    held.optionsUnknown = tally.optionsUnanswered;
    v.held = held;
    v.optionsUnanswered = tally.optionsUnanswered;
    v.comparison = model::compareSets(file, held);

    // The comparison alone does not decide: an incomplete read is never reported as holding the
    // set.
    const bool incomplete = tally.incomplete();
    if (v.comparison.equal() && !incomplete) {
        // A lost log changes the exit code only here; a differing or incomplete device keeps the
        // transfer failure.
        v.outcome = logFailed ? DeviceOutcome{address, exitLogFailed, holdsLogLostText}
                              : DeviceOutcome{address, exitSuccess, holdsText};
    } else {
        v.outcome.text = incomplete ? incompleteText : differsText;
    }
    text << deviceName(address) << ": " << v.outcome.text << '\n';
    reportSeveralDevices(run, tally);
    if (tally.optionsUnanswered) text << "the option registers got no normal reply\n";
    if (!run.options.json) {
        printComparison(text, v.comparison, file, held, "file", deviceName(address));
    }
    return v;
}

VerifiedDevice readBackDevice(Run& run, int address, const model::ParameterSet& file,
                              const std::vector<std::string_view>& passedOver) {
    ToolState& state = run.state;
    state.currentModel = model::layoutModel(file.model);
    // Defaults replace the values that the state held before the read-back, so a row left unread
    // cannot show one of them as the device's.
    model::resetToDefaults(state.values, state.currentModel);
    const transfer::TransferResult read = sequenceAt(run, address, link::TransferKind::read);
    const transfer::TransferTally& tally = read.tally;

    VerifiedDevice v{{address, exitTransferFailed, readBackLostText}, std::nullopt, {}, false};
    reportSeveralDevices(run, tally);
    if (noKnownModelAnswered(tally)) return v;
    model::ParameterSet held{state.currentModel, state.values, {}};
    held.unknownRegisters.insert(tally.failedRegisters.begin(), tally.failedRegisters.end());
    held.optionsUnknown = tally.optionsUnanswered;
    v.held = held;
    v.optionsUnanswered = tally.optionsUnanswered;
    // Rows that the write passed over may rightly differ, so they leave the comparison before
    // verified() asks whether it is equal.
    v.comparison = model::withoutRegisters(model::compareSets(file, held), passedOver);
    if (v.verified()) {
        v.outcome = {address, exitSuccess, writtenAndVerifiedText};
    } else {
        v.outcome.text = tally.incomplete() ? readBackIncompleteText : readBackDiffersText;
    }
    return v;
}

void printReadBack(Run& run, const model::ParameterSet& file, const VerifiedDevice& device) {
    std::ostream& text = run.options.json ? run.err : run.out;
    const std::string name = deviceName(device.outcome.address);
    text << name << ": " << device.outcome.text << '\n';
    if (device.optionsUnanswered) text << "the option registers got no normal reply\n";
    if (!run.options.json && device.held) {
        printComparison(text, device.comparison, file, *device.held, "file", name);
    }
}

void writeVerifyJson(std::ostream& out, const std::string& path, const model::ParameterSet& file,
                     const std::vector<VerifiedDevice>& devices, int exitCode) {
    Json document{{"file", path}};
    addSetMembers(document, file);
    Json& list = document["devices"] = Json::array();
    for (const VerifiedDevice& d : devices) {
        // optionsAnswered is also false when no known model answered, a case in which
        // optionsUnanswered was never set.
        Json device{{"address", d.outcome.address},
                    {"exitCode", d.outcome.exitCode},
                    {"outcome", d.outcome.text},
                    {"optionsAnswered", d.held.has_value() && !d.optionsUnanswered}};
        if (d.held) {
            addComparisonMembers(device, d.comparison, file, *d.held);
        } else {
            // A device that gave no set has this null and neither "equal" nor "differences".
            device["model"] = nullptr;
        }
        list.push_back(std::move(device));
    }
    document["exitCode"] = exitCode;
    printJson(out, document);
}

}  // namespace kav::cli

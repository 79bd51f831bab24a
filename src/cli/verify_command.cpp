#include "cli/verify_command.h"

#include "cli/kavctl.h"
#include "cli/set_report.h"
#include "transfer/transfer_texts.h"

namespace kav::cli {

namespace {

const char* const holdsText = "holds the file's set";
const char* const holdsLogLostText = "holds the file's set; its log was not written";
const char* const differsText = "differs from the file";
const char* const incompleteText = "read incomplete";
const char* const noAnswerText = "no known model answered";

std::string deviceName(int address) { return "device " + std::to_string(address); }

}  // namespace

VerifiedDevice verifyDevice(Run& run, int address, model::DeviceModel startModel,
                            const model::ParameterSet& file) {
    const ToolState& state = run.state;
    transfer::TransferTally tally;
    const TransferRun transfer = readAt(run, address, startModel, tally);
    const int count = transfer.count;
    const bool logFailed = transfer.logFailed;
    run.console.showMessage(transfer::readResultText(state.currentModel, count != 0));

    VerifiedDevice v{{address, exitTransferFailed, noAnswerText}, std::nullopt, {}, false};
    std::ostream& text = run.options.json ? run.err : run.out;
    if (count == 0) {
        text << deviceName(address) << ": " << noAnswerText << '\n';
        return v;
    }
    model::ParameterSet held{state.currentModel, state.values, {}};
    held.unknownRegisters.insert(tally.failedRegisters.begin(), tally.failedRegisters.end());
    v.held = held;
    v.optionsUnanswered = tally.optionsUnanswered;
    v.comparison = model::compareSets(file, held);

    const bool incomplete = tally.incomplete();
    if (v.comparison.equal() && !incomplete) {
        v.outcome = logFailed ? DeviceOutcome{address, exitLogFailed, holdsLogLostText}
                              : DeviceOutcome{address, exitSuccess, holdsText};
    } else {
        v.outcome.text = incomplete ? incompleteText : differsText;
    }
    text << deviceName(address) << ": " << v.outcome.text << '\n';
    if (tally.optionsUnanswered) text << "the option registers got no normal reply\n";
    if (!run.options.json) {
        printComparison(text, v.comparison, file, held, "file", deviceName(address));
    }
    return v;
}

void writeVerifyJson(std::ostream& out, const std::string& path, const model::ParameterSet& file,
                     const std::vector<VerifiedDevice>& devices, int exitCode) {
    JsonWriter w(out);
    w.beginObject().key("file").value(path);
    writeSetMembers(w, file);
    w.key("devices").beginArray();
    for (const VerifiedDevice& d : devices) {
        w.beginObject();
        w.key("address").value(d.outcome.address);
        w.key("exitCode").value(d.outcome.exitCode);
        w.key("outcome").value(d.outcome.text);
        w.key("optionsAnswered").value(d.held.has_value() && !d.optionsUnanswered);
        if (d.held) {
            writeComparisonMembers(w, d.comparison, file, *d.held);
        } else {
            w.key("model").null();
        }
        w.endObject();
    }
    w.endArray();
    w.key("exitCode").value(exitCode);
    w.endObject();
}

}  // namespace kav::cli

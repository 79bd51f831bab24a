/*
 * Prepares the monitor state for a run by clearing what polling left behind, identifying the
 * device and, for a KAV40, reading the settings its display depends on. A read without a normal
 * reply leaves a default and the sequence goes on; only a stop request cuts it short, marked in
 * the result's cutShort. Identity and model bit survive from before unless this start replaces
 * them.
 */
#include "monitor/monitor_start.h"

namespace kav::monitor {

namespace {

using link::ReadResult;
using link::TransactionOutcome;

// The start-up reads of these registers end as soon as a whole read reply has come.
constexpr std::size_t readReplyLength = 16;
constexpr int potentiometerRangeDigit = 5;

bool good(const ReadResult& reply) { return reply.outcome == TransactionOutcome::normalReply; }

// The last of the reply's four value digits.
int lastDigit(const ReadResult& reply) { return static_cast<std::uint16_t>(reply.value) & 0xF; }

// False once a stop has been asked for: the remaining start-up reads are not made.
bool goOn(const std::function<bool()>& stopAsked, StartResult& result) {
    // An empty stopAsked means the start cannot be interrupted. Once set, cutShort is not cleared
    // again.
    if (stopAsked && stopAsked()) result.cutShort = true;
    return !result.cutShort;
}

void startKav40(MonitorState& state, link::LinkSession& unlogged, link::LinkSession& logged,
                const std::function<bool()>& stopAsked, StartResult& result) {
    DeviceIdentity& identity =
        result.identity.emplace(DeviceIdentity{model::DeviceModel::KAV40, {}});
    const ReadResult mode = link::readRegister(unlogged, 0x0112);
    if (good(mode)) {
        // Only the low hex digit is kept, so the mode lies in 0 to 15; without a normal reply the
        // default set by startMonitor() stays.
        state.controlMode = lastDigit(mode);
        identity.controlMode = state.controlMode;
    }

    if (!goOn(stopAsked, result)) return;
    const ReadResult inputRange = link::readRegister(unlogged, 0x013D);
    // The higher digits are ignored: 0x0005 and 0x0125 both match.
    if (good(inputRange) && lastDigit(inputRange) == potentiometerRangeDigit) {
        state.clampControlInput = true;
    }

    if (!goOn(stopAsked, result)) return;
    state.monitorOptions = link::queryOptions(logged);

    if (!goOn(stopAsked, result)) return;
    // The default is written before the read so that a failed read cannot leave the previous
    // device's value; the two scales below work the same way.
    state.lowCurrentSelector = 90;
    const ReadResult selector = link::readRegister(unlogged, 0x0114, readReplyLength);
    if (good(selector)) state.lowCurrentSelector = selector.value;

    if (!goOn(stopAsked, result)) return;
    state.voltageScale = 100;
    const ReadResult voltage = link::readRegister(unlogged, 0x013C, readReplyLength);
    // The cast reads the 16 bits as unsigned, so 0xFFFF becomes 65535 and not -1.
    if (good(voltage)) state.voltageScale = static_cast<std::uint16_t>(voltage.value);

    if (!goOn(stopAsked, result)) return;
    state.currentScale = 20;
    const ReadResult current = link::readRegister(unlogged, 0x0115, readReplyLength);
    if (good(current)) state.currentScale = current.value;

    // Set last, so a start cut short keeps the layout of the model known before.
    state.modelBit = kav40Bit;
}

}  // namespace

StartResult startMonitor(MonitorState& state, link::LinkSession& unlogged,
                         link::LinkSession& logged, const std::function<bool()>& stopAsked) {
    state.latestInputText.clear();
    state.latestOutputText.clear();
    state.failedPollsInARow = 0;
    state.contactLost = false;
    state.lineLost = false;
    state.rowIndex = 0;
    state.clampControlInput = false;
    state.controlMode = defaultControlMode;

    StartResult result;
    const link::IdentifyResult found = link::identifyModel(unlogged);
    if (!goOn(stopAsked, result)) return result;
    switch (found) {
        case link::IdentifyResult::KAV40:
            startKav40(state, unlogged, logged, stopAsked, result);
            break;
        case link::IdentifyResult::KAV30:
        case link::IdentifyResult::KAV30E: {
            const model::DeviceModel model = *link::identifiedModel(found);
            result.identity = DeviceIdentity{model, {}};
            state.modelBit = modelBit(model);
            break;
        }
        case link::IdentifyResult::unrecognised:
            // An empty identity still replaces the stored one, whereas noAnswer leaves the result
            // without any and the stored one stands. Neither case changes modelBit.
            result.identity = DeviceIdentity{};
            break;
        case link::IdentifyResult::noAnswer:
            break;
    }
    if (!result.cutShort && result.identity) state.identity = result.identity;
    // Only the KAV40 branch reads the scales; for other outcomes they are what state already held.
    result.scaling = {state.controlMode, state.voltageScale, state.currentScale};
    return result;
}

void stopMonitor(MonitorState& state, Recorder& recorder) {
    state.running = false;
    state.recording = false;
    recorder.closeFile();
    // The next run thus polls from the first row. The line is left to the caller, which closes it
    // afterwards.
    state.rowIndex = 0;
}

}  // namespace kav::monitor

/*
 * Turns one reply to a register read into the row's text, a number and, for the lamp rows, lamp
 * settings. decodeValue settles failed outcomes first, then the two lamp rows, the two marker
 * values and the display limits; what is left becomes a decimal number. The lamp rows must come
 * before the markers, since a lamp pattern can equal one of them.
 */
#include "monitor/value_decoding.h"

#include <algorithm>
#include <cstdint>

#include "monitor/monitor_layout.h"
#include "monitor/monitor_texts.h"

namespace kav::monitor {

namespace {

// As signed 16-bit numbers these are -32768 and 32767, the two ends of the range.
constexpr std::int16_t lowMark = static_cast<std::int16_t>(0x8000);
constexpr std::int16_t highMark = 0x7FFF;

// The row's lamps as "O" for a set bit and "_" for a clear one, highest bit first, separated by
// blanks; the lamps listed lowest bit first, as the table has them.
DecodedValue marks(std::int16_t v, std::size_t row) {
    DecodedValue decoded{{}, v, {}};
    // Unsigned, so that a set top bit does not spread upwards when the value is widened: -32768 is
    // tested as 0x8000.
    const auto bits = static_cast<std::uint16_t>(v);
    for (const MonitorLamp& lamp : monitorLamps) {
        if (lamp.row != row) continue;
        decoded.lamps.push_back({lamp.lamp, (bits & lamp.bit) != 0});
    }
    for (auto lamp = decoded.lamps.rbegin(); lamp != decoded.lamps.rend(); ++lamp) {
        if (!decoded.text.empty()) decoded.text += ' ';
        decoded.text += lamp->on ? 'O' : '_';
    }
    return decoded;
}

// Row 0100 shows the physical quantity of its control mode and takes that row's check.
std::string_view checkedAs(std::string_view registerText, int controlMode) {
    if (registerText != "0100") return registerText;
    switch (controlMode) {
        case 0:
            return "0101";
        case 1:
            return "0102";
        case 2:
            return "0103";
        default:
            return registerText;
    }
}

bool belowDisplayLimit(const MonitorState& state, std::string_view checked, std::int16_t v) {
    // The comparison is strict: with a currentScale of 100, 49 is hidden and 50 is shown.
    if (checked == "0101") return v < state.currentScale * 0.5;
    if (checked == "0102") return v < (state.lowCurrentSelector == 91 ? 20 : 10);
    // The value itself plays no part: the result follows whatever the load current row shows at
    // the time of the call.
    if (checked == "0103") return state.shownTexts[loadCurrentRow] == texts::notShown;
    return false;
}

}  // namespace

DecodedValue decodeValue(const MonitorState& state, std::string_view registerText,
                         const link::ReadResult& reply) {
    switch (reply.outcome) {
        case link::TransactionOutcome::noReply:
            // The number is the same as lowMark's, so value alone does not tell no reply from a
            // below-range one.
            return {state.placeholderText, -32768, {}};
        case link::TransactionOutcome::errorReply:
            return {std::string(texts::placeholder), 0, {}};
        case link::TransactionOutcome::normalReply:
            break;
    }
    std::int16_t v = reply.value;
    if (registerText == monitorTable[outputLampsRow].registerText) return marks(v, outputLampsRow);
    if (registerText == monitorTable[inputLampsRow].registerText) return marks(v, inputLampsRow);
    if (v == lowMark) {
        return {std::string(registerText == "0102" ? texts::notShown : texts::belowRange), v, {}};
    }
    if (v == highMark) return {std::string(texts::aboveRange), v, {}};

    if (belowDisplayLimit(state, checkedAs(registerText, state.controlMode), v)) {
        // Only the text is hidden; the number received still goes out in value.
        return {std::string(texts::notShown), v, {}};
    }
    if (registerText == "0104" && state.clampControlInput) {
        // Changes both text and value: -3 becomes 0 and 1005 becomes 1000. The markers have
        // returned by now, so 32767 is not turned into 1000.
        v = std::clamp<std::int16_t>(v, 0, 1000);
    }
    return {std::to_string(v), v, {}};
}

}  // namespace kav::monitor

// The monitor's polling steps over a device whose answers the input shapes (any value, no
// reply, an error reply), for any model, options and start-up values.
// Properties: a row the model and options do not have is never read; each shown text is one
// the monitor knows ("xxxx", "----", "LLLL", "HHHH", the lamp marks, or the decimal value,
// clamped to 0..1000 for a potentiometer input); lamps change only on a normal reply to 0108
// or 0109 and then all of that row's lamps; the trend pair comes with row 0104 only; what the
// recording takes for output (0100) and input (0104) is the value decoded from a normal reply,
// or empty without one, never a stand-in number.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "monitor/monitor_layout.h"
#include "monitor/polling_step.h"
#include "support/scripted_link.h"

namespace {

using namespace kav;
using kav::testing::ScriptedLink;

bool isDecimal(const std::string& text, long low, long high) {
    if (text.empty() || text.size() > 6) return false;
    std::size_t used = 0;
    long v = 0;
    try {
        v = std::stol(text, &used);
    } catch (...) {
        return false;
    }
    return used == text.size() && std::to_string(v) == text && v >= low && v <= high;
}

// "O _ O _": one mark per bit, blanks between.
bool isMarks(const std::string& text, std::size_t marks) {
    if (text.size() != 2 * marks - 1) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i % 2 ? text[i] != ' ' : text[i] != 'O' && text[i] != '_') return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    monitor::MonitorState state;
    const int modelBits[] = {monitor::kav40Bit, monitor::kav30Bit, monitor::kav30EBit};
    state.modelBit = modelBits[input.byte() % 3];
    state.monitorOptions = input.byte() & 0x0F;
    state.controlMode = input.byte() % 10;
    state.lowCurrentSelector = static_cast<std::int16_t>(90 + input.byte() % 3);
    state.currentScale = static_cast<std::int16_t>(input.word());
    state.clampControlInput = input.byte() & 1;

    ScriptedLink line;
    int lastKind = 0;
    line.responder = [&](const std::string& request) {
        std::vector<std::pair<ScriptedLink::Ms, std::string>> out;
        lastKind = input.byte() % 4;
        const std::string head = request.substr(1, 3);
        if (lastKind == 1) out.push_back({line.replyTime, ScriptedLink::errorReply(head, 'R')});
        if (lastKind >= 2) {
            out.push_back({line.replyTime,
                           ScriptedLink::readReply(head, static_cast<std::int16_t>(input.word()))});
        }
        return out;
    };
    link::LinkSession unlogged{line, 1};

    for (int tick = 0; tick < 40 && !input.empty(); ++tick) {
        const std::size_t before = line.requests.size();
        const monitor::PollResult poll = monitor::pollStep(state, unlogged);
        KAV_FUZZ_CHECK(line.requests.size() == before + 1);
        const monitor::MonitorEntry& row = monitor::monitorTable[poll.row];
        KAV_FUZZ_CHECK(!row.isTerminator());
        KAV_FUZZ_CHECK(monitor::monitorRowApplies(row, state.modelBit, state.monitorOptions));
        KAV_FUZZ_CHECK(line.requests.back().substr(5, 4) == row.registerText);

        const bool normal = lastKind >= 2;
        const std::string& text = poll.text;
        if (!normal) {
            KAV_FUZZ_CHECK(text == "xxxx");
        } else if (row.registerText == "0108") {
            KAV_FUZZ_CHECK(isMarks(text, 4));
        } else if (row.registerText == "0109") {
            KAV_FUZZ_CHECK(isMarks(text, 3));
        } else if (row.registerText == "0104" && state.clampControlInput) {
            KAV_FUZZ_CHECK(text == "LLLL" || text == "HHHH" || isDecimal(text, 0, 1000));
        } else {
            KAV_FUZZ_CHECK(text == "----" || text == "LLLL" || text == "HHHH" ||
                           isDecimal(text, -32767, 32766));
        }
        const bool lampRow = row.registerText == "0108" || row.registerText == "0109";
        KAV_FUZZ_CHECK(poll.lamps.size() ==
                       (normal && lampRow ? (row.registerText == "0108" ? 4u : 3u) : 0u));
        KAV_FUZZ_CHECK(poll.trendPair.has_value() == (row.registerText == "0104"));
        KAV_FUZZ_CHECK(state.shownTexts[poll.row] == text);
        if (row.registerText == "0100" || row.registerText == "0104") {
            const std::string& recorded =
                row.registerText == "0100" ? state.latestOutputText : state.latestInputText;
            KAV_FUZZ_CHECK(
                recorded ==
                (normal ? std::to_string(static_cast<std::int16_t>(poll.value)) : std::string()));
        }
    }
    return 0;
}

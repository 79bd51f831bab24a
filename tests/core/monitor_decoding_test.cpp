/*
 * Checks how one register reply becomes the text, number and lamp settings of a monitor row. Each
 * case hands decodeValue a MonitorState, a register and a ReadResult, and compares the parts of
 * the DecodedValue. The state carries the control mode, scales and texts already shown, so the
 * same reply can decode differently under another state. Most cases sit on both sides of a limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/value_decoding.h"

namespace kav::monitor {
namespace {

using link::ReadResult;
using link::TransactionOutcome;

// The cast wraps to 16 bits, so cases can give a raw register word: 0x8000 becomes -32768 and
// 0x7FFF becomes 32767.
ReadResult good(int v) { return {TransactionOutcome::normalReply, static_cast<std::int16_t>(v)}; }

// The text is what the row shows and the value is the number kept with it. They may disagree on
// purpose, as with "----" beside 9.
struct Case {
    const char* name;
    const char* reg;
    ReadResult reply;
    const char* text;
    int value;
};

void expectDecoded(const MonitorState& state, const Case& c) {
    SCOPED_TRACE(c.name);
    const DecodedValue d = decodeValue(state, c.reg, c.reply);
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(d.value, c.value);
}

TEST(MonitorDecoding, FailedReadsAndTheRangeMarks) {
    const MonitorState state;
    // The failed replies carry a 5 that must not appear anywhere. Both kinds show "xxxx", but no
    // reply gives the value -32768 and an error reply gives 0. Below range, the load current shows
    // dashes where the other rows here show "LLLL".
    const Case cases[] = {
        {"no reply", "0100", {TransactionOutcome::noReply, 5}, "xxxx", -32768},
        {"error reply", "0104", {TransactionOutcome::errorReply, 5}, "xxxx", 0},
        {"no reply to the lamps", "0108", {TransactionOutcome::noReply, 5}, "xxxx", -32768},
        {"current below range", "0102", good(0x8000), "----", -32768},
        {"input below range", "0104", good(0x8000), "LLLL", -32768},
        {"output below range", "0100", good(0x8000), "LLLL", -32768},
        {"VR1 below range", "0105", good(0x8000), "LLLL", -32768},
        {"current above range", "0102", good(0x7FFF), "HHHH", 32767},
        {"analog output above range", "010B", good(0x7FFF), "HHHH", 32767},
        {"plain value", "0106", good(-12), "-12", -12},
    };
    for (const Case& c : cases) expectDecoded(state, c);
}

TEST(MonitorDecoding, LowReadingsShowDashesByTheirRowsCheck) {
    MonitorState vfb;
    vfb.controlMode = 0;  // output checked as load voltage against currentScale 20
    MonitorState cfb;
    cfb.controlMode = 1;  // as load current
    MonitorState highThreshold;
    // This selector raises the threshold for the load current from 10 to 20, so 19 is dashed and
    // 20 is shown.
    highThreshold.lowCurrentSelector = 91;
    MonitorState zc;
    // In this mode the output row has no low check, so even 0 is shown as a number.
    zc.controlMode = 5;

    // The limit is half of currentScale, 20 / 2 = 10, and a reading equal to it is still shown. A
    // dashed row keeps its real value.
    const Case vfbCases[] = {
        {"V-FB output 9", "0100", good(9), "----", 9},
        {"V-FB output 10", "0100", good(10), "10", 10},
        {"load voltage 9", "0101", good(9), "----", 9},
        {"load voltage 10", "0101", good(10), "10", 10},
        {"current 9, threshold 10", "0102", good(9), "----", 9},
        {"current 10, threshold 10", "0102", good(10), "10", 10},
    };
    for (const Case& c : vfbCases) expectDecoded(vfb, c);
    expectDecoded(cfb, {"C-FB output 9", "0100", good(9), "----", 9});
    expectDecoded(cfb, {"C-FB output 10", "0100", good(10), "10", 10});
    expectDecoded(highThreshold, {"current 19, selector 91", "0102", good(19), "----", 19});
    expectDecoded(highThreshold, {"current 20, selector 91", "0102", good(20), "20", 20});
    expectDecoded(zc, {"ZC output 0", "0100", good(0), "0", 0});

    MonitorState oddScale;
    // Integer division would make the limit 10 and show the reading 10; compared with 10.5 it is
    // dashed.
    oddScale.currentScale = 21;  // limit 10.5, compared exactly
    expectDecoded(oddScale, {"voltage 10 below 10.5", "0101", good(10), "----", 10});
    expectDecoded(oddScale, {"voltage 11", "0101", good(11), "11", 11});
}

TEST(MonitorDecoding, PowerFollowsWhatTheLoadCurrentShows) {
    MonitorState state;
    // Index 2 is the text of the load current row, 0102. Power is decided by that text and not by
    // a number, so the current has to be decoded before the power.
    state.shownTexts[2] = "----";
    expectDecoded(state, {"power under a dashed current", "0103", good(500), "----", 500});
    // The range mark is stronger than the dashes taken over from the current.
    expectDecoded(state, {"power above range", "0103", good(0x7FFF), "HHHH", 32767});
    // In this mode the output row follows the current's text as well, in place of a limit of its
    // own.
    state.controlMode = 2;
    expectDecoded(state, {"W-FB output", "0100", good(3), "----", 3});
    // Only the text changes, and that alone brings the numbers back, even a reading as low as 3.
    state.shownTexts[2] = "25";
    expectDecoded(state, {"power under a current", "0103", good(500), "500", 500});
    expectDecoded(state, {"W-FB output, current shown", "0100", good(3), "3", 3});
}

TEST(MonitorDecoding, ControlInputIsClampedOnlyForThePotentiometerRange) {
    MonitorState clamped;
    // Clamping limits 0104 to 0..1000 and changes text and value alike: -10 becomes 0 and 1200
    // becomes 1000.
    clamped.clampControlInput = true;
    const MonitorState plain;
    expectDecoded(clamped, {"-10 clamped", "0104", good(-10), "0", 0});
    expectDecoded(clamped, {"1200 clamped", "0104", good(1200), "1000", 1000});
    expectDecoded(clamped, {"other rows unclamped", "0105", good(1200), "1200", 1200});
    expectDecoded(plain, {"-10", "0104", good(-10), "-10", -10});
    expectDecoded(plain, {"1200", "0104", good(1200), "1200", 1200});
}

TEST(MonitorDecoding, OutputAndInputBitsBecomeMarksAndLamps) {
    const MonitorState state;
    using L = std::vector<LampSetting>;
    struct LampCase {
        const char* reg;
        int v;
        const char* text;
        L lamps;
    };
    // The text runs from the highest bit to the lowest, the lamps from the lowest up. 0x000A is
    // 1010 in binary, so the text is "O _ O _" while al1 (bit 0) is off and al2 (bit 1) is on.
    // 0109 uses three bits in the same way. The range marks do not apply to these rows: 0x7FFF
    // lights all four lamps and 0x8000 lights none.
    const LampCase cases[] = {
        {"0108",
         0x000A,
         "O _ O _",
         {{Lamp::al1, false}, {Lamp::al2, true}, {Lamp::do1, false}, {Lamp::do2, true}}},
        {"0108",
         0x0001,
         "_ _ _ O",
         {{Lamp::al1, true}, {Lamp::al2, false}, {Lamp::do1, false}, {Lamp::do2, false}}},
        {"0108",
         0x7FFF,
         "O O O O",
         {{Lamp::al1, true}, {Lamp::al2, true}, {Lamp::do1, true}, {Lamp::do2, true}}},
        {"0109", 0x0001, "_ _ O", {{Lamp::di1, true}, {Lamp::di2, false}, {Lamp::di3, false}}},
        {"0109", 0x0006, "O O _", {{Lamp::di1, false}, {Lamp::di2, true}, {Lamp::di3, true}}},
        {"0109",
         static_cast<int>(0x8000),
         "_ _ _",
         {{Lamp::di1, false}, {Lamp::di2, false}, {Lamp::di3, false}}},
    };
    for (const LampCase& c : cases) {
        SCOPED_TRACE(c.text);
        const DecodedValue d = decodeValue(state, c.reg, good(c.v));
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.lamps, c.lamps);
    }
    // A failed read sets no lamp at all, which is different from setting each one to off.
    EXPECT_TRUE(decodeValue(state, "0108", {TransactionOutcome::errorReply, 0}).lamps.empty());
    EXPECT_TRUE(decodeValue(state, "0100", good(1)).lamps.empty());
}

}  // namespace
}  // namespace kav::monitor

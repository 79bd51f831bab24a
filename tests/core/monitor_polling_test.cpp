/*
 * Drives the polling step, and the monitor tick around it, against a scripted link. A step reads
 * one row, and the state carries the row index, the latest readings and the shown texts to the
 * next step, so the order of steps matters and tests set rowIndex to aim at a row. The tick adds
 * the recording step while recording is on, and turns a whole cycle of failed reads into lost
 * contact, with dark lamps and a status text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "monitor/monitor_layout.h"
#include "monitor/monitor_tick.h"
#include "monitor/polling_step.h"
#include "support/scripted_link.h"

namespace kav::monitor {
namespace {

using testing::ScriptedLink;
using Strings = std::vector<std::string>;

// Each test gets a new link, session and state, but within a test they carry over from one step to
// the next.
struct MonitorPolling : ::testing::Test {
    ScriptedLink link;
    link::LinkSession unlogged{link, 1};
    MonitorState state;

    // The registers that `ticks` polling steps read, in order.
    Strings poll(int ticks) {
        Strings registers;
        for (int i = 0; i < ticks; ++i) {
            // The row is taken from the result, because after the step the state already leads on
            // to a later row.
            const PollResult r = pollStep(state, unlogged);
            registers.emplace_back(monitorTable[r.row].registerText);
        }
        return registers;
    }
};

TEST_F(MonitorPolling, EachModelCyclesThroughItsRowsOnePerTick) {
    struct Case {
        const char* name;
        int modelBit;
        std::uint16_t options;
        Strings cycle;
    };
    // Options 9 is 8 + 1, the bits for 010B and 010A. The KAV30 is given 9 as well and still polls
    // neither row.
    const Case cases[] = {
        {"KAV40 with both analog options",
         1,
         9,
         {"0100", "0101", "0102", "0103", "0104", "0105", "0106", "0107", "0108", "0109", "010A",
          "010B"}},
        {"KAV40 with analog output only",
         1,
         8,
         {"0100", "0101", "0102", "0103", "0104", "0105", "0106", "0107", "0108", "0109", "010B"}},
        {"KAV40 without options",
         1,
         0,
         {"0100", "0101", "0102", "0103", "0104", "0105", "0106", "0107", "0108", "0109"}},
        {"KAV30", 2, 9, {"0100", "0102", "0104", "0105", "0106", "0107", "0108"}},
        {"KAV30E", 4, 0, {"0100", "0102", "0104", "0105", "0106", "0107", "0108", "0109"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.requests.clear();
        // A new state, so that no case goes on from the row where the last one stopped.
        state = MonitorState{};
        state.modelBit = c.modelBit;
        state.monitorOptions = c.options;
        // Two cycles, so that the way from the last row back to the first is covered too.
        Strings twoCycles = c.cycle;
        twoCycles.insert(twoCycles.end(), c.cycle.begin(), c.cycle.end());
        EXPECT_EQ(poll(static_cast<int>(twoCycles.size())), twoCycles);
        // One request per tick: passing over a row the model lacks costs neither a request nor a
        // tick.
        EXPECT_EQ(link.requests.size(), twoCycles.size());
    }
}

TEST_F(MonitorPolling, ARowIndexOnARowTheModelLacksMovesOnToTheNextItHas) {
    state.modelBit = kav30Bit;
    // 0108 is the KAV30's last row. Rows 9 to 11 are not its own, so the second tick wraps round
    // to 0100.
    state.rowIndex = 8;  // 0108
    EXPECT_EQ(poll(2), (Strings{"0108", "0100"}));
    state.rowIndex = 12;  // the terminator
    EXPECT_EQ(poll(1), Strings{"0100"});
}

TEST_F(MonitorPolling, NoDeviceShowsPlaceholdersAndLeavesTheValuesUnknown) {
    std::vector<std::optional<TrendPair>> pairs;
    Strings texts;
    // Ten ticks are one whole cycle of the default state, rows 0 to 9, with no answer to any of
    // them.
    for (int i = 0; i < 10; ++i) {
        const PollResult r = pollStep(state, unlogged);
        texts.push_back(r.text);
        pairs.push_back(r.trendPair);
    }
    EXPECT_EQ(texts, Strings(10, "xxxx"));
    // Nothing is taken for a reading: the recording gets empty cells, the graph 0.
    EXPECT_EQ(state.latestOutputText, "");
    EXPECT_EQ(state.latestInputText, "");
    // Index 4 is the input row, 0104, the one row that yields a pair for the graph. It does so
    // even when the read fails.
    EXPECT_EQ(pairs[4], (TrendPair{0, 0}));
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8, 9}) EXPECT_FALSE(pairs[i].has_value()) << i;
    // The rows go round again from the top.
    EXPECT_EQ(nextPolledRow(state), 0u);
}

TEST_F(MonitorPolling, LatestTextsFeedTheTrendPair) {
    link.answerError("0100");
    link.answerRead("0104", 350);
    // Jumps straight to the input row, so that it is read before any output value is known.
    state.rowIndex = 4;
    PollResult input = pollStep(state, unlogged);
    // Output not read yet since the start: it goes to the graph as 0.
    EXPECT_EQ(input.trendPair, (TrendPair{350, 0}));
    EXPECT_EQ(state.latestInputText, "350");

    state.rowIndex = 0;
    EXPECT_EQ(pollStep(state, unlogged).text, "xxxx");
    EXPECT_EQ(state.latestOutputText, "");  // a bad reply is no reading
    link.answerRead("0100", 0x7FFF);
    state.rowIndex = 0;
    pollStep(state, unlogged);
    EXPECT_EQ(state.latestOutputText, "32767");
    state.rowIndex = 4;
    // The pair holds the input first and the output second; the output is the one remembered from
    // the earlier step.
    EXPECT_EQ(pollStep(state, unlogged).trendPair, (TrendPair{350, 32767}));
}

TEST_F(MonitorPolling, ShownTextsFollowEachReadAndTheLoadCurrentDecidesThePower) {
    link.answerRead("0102", 5);
    link.answerRead("0103", 800);
    state.rowIndex = 2;
    // A load current of 5 is shown as dashes, and so is the power read next, although 800 arrived
    // for it. With 50 both show their numbers.
    EXPECT_EQ(pollStep(state, unlogged).text, "----");
    EXPECT_EQ(pollStep(state, unlogged).text, "----");
    link.answerRead("0102", 50);
    // Goes back to the current first: the power's text depends on the current read before it, so
    // polling 0103 alone would still go by the old 5.
    state.rowIndex = 2;
    EXPECT_EQ(pollStep(state, unlogged).text, "50");
    EXPECT_EQ(pollStep(state, unlogged).text, "800");
    EXPECT_EQ(state.shownTexts[2], "50");
    EXPECT_EQ(state.shownTexts[3], "800");
}

TEST_F(MonitorPolling, TheMonitorsOwnReadsAskNinetyBytes) {
    link.unscripted = ScriptedLink::Unscripted::normalReply;
    // The registers returned do not matter here, only the receive limit that each of the three
    // requests passed to the link.
    poll(3);
    EXPECT_EQ(link.receiveLimits, (std::vector<std::size_t>{90, 90, 90}));
}

// The output row answers only after its timeout, when the next row's request may be out: its
// value never shows as the load voltage.
TEST_F(MonitorPolling, ALateReplyIsNeverShownForTheNextRow) {
    link.answerRead("0100", 1234);
    link.answerRead("0101", 56);
    // The reply comes too late for its own read, which shows "xxxx". The next read must then drop
    // the 1234 and take the 56 that answers its own request.
    link.delayReplyBy("0100", std::chrono::milliseconds(399));
    state.currentScale = 0;
    const PollResult output = pollStep(state, unlogged);
    EXPECT_EQ(output.text, "xxxx");
    const PollResult voltage = pollStep(state, unlogged);
    EXPECT_EQ(monitorTable[voltage.row].registerText, "0101");
    EXPECT_EQ(voltage.text, "56");
}

TEST(MonitorTick, TheRecordingStepRunsFirstAndOnlyWhileRecording) {
    ScriptedLink link;
    link::LinkSession unlogged{link, 1};
    MonitorState state;
    int lastSecond = 0;
    Recorder recorder(lastSecond);
    recorder.reset(10, 600);
    int calls = 0;
    // Counting the calls shows whether the recording step ran. The count is also the second, so
    // each call gives a later time.
    const LocalClock clock = [&calls]() -> std::optional<LocalTime> {
        ++calls;
        return LocalTime{12, 0, calls};
    };

    // With recording off the clock is not asked at all, yet the poll still reads row 0.
    TickResult idle = monitorTick(state, recorder, clock, unlogged);
    EXPECT_FALSE(idle.recording.has_value());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(idle.poll.row, 0u);

    state.recording = true;
    TickResult counted = monitorTick(state, recorder, clock, unlogged);
    ASSERT_TRUE(counted.recording.has_value());
    EXPECT_EQ(calls, 1);
    // The poll goes on to the next row in the same tick as the recording step.
    EXPECT_EQ(counted.poll.row, 1u);
    EXPECT_TRUE(state.recording);
}

// A KAV30 (seven rows a cycle) that stops answering, as kavsim does after a hang-up.
TEST(MonitorTick, AWholeCycleWithoutANormalReplyDarkensTheLampsAndSaysSo) {
    ScriptedLink link;
    link::LinkSession unlogged{link, 1};
    MonitorState state;
    state.modelBit = kav30Bit;
    state.recordingStatus = "10sec-sample 10min-log ";
    // The shown and the recording status start out equal, so the first answering ticks have no
    // change to report.
    state.shownStatus = state.recordingStatus;
    int lastSecond = 0;
    Recorder recorder(lastSecond);
    // Gives no time; recording stays off in this test, so none is needed.
    const LocalClock clock = [] { return std::optional<LocalTime>(); };

    struct Step {
        const char* what;
        bool answers;
        int ticks;
        std::vector<std::size_t> darkenedAt;    // ticks (from 1) whose result darkens all lamps
        std::optional<std::string> lastStatus;  // status text change of the last tick
        bool lost;
    };
    // The steps share one state and must stay in this order. The single failure does not count
    // towards the later ones, because an answer came in between: otherwise 1 + 6 would already
    // make seven and darken the lamps one step too early.
    const Step steps[] = {
        {"answering", true, 7, {}, std::nullopt, false},
        // One failed read, then answers: the lamps stay, nothing is said.
        {"one failure", false, 1, {}, std::nullopt, false},
        {"answering again", true, 1, {}, std::nullopt, false},
        {"six failures", false, 6, {}, std::nullopt, false},
        {"the seventh in a row", false, 1, {1}, "応答なし", true},
        {"still silent", false, 9, {}, std::nullopt, true},
        {"back", true, 1, {}, "10sec-sample 10min-log ", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        link.unscripted = step.answers ? ScriptedLink::Unscripted::normalReply
                                       : ScriptedLink::Unscripted::noReply;
        link.answerRead("0108", 0x0F);
        // Takes back the answer scripted just above, which would otherwise break the run of
        // failures whenever row 0108 came round.
        if (!step.answers) link.noReply("0108");
        std::vector<std::size_t> darkened;
        TickResult last;
        for (int i = 1; i <= step.ticks; ++i) {
            last = monitorTick(state, recorder, clock, unlogged);
            // An empty list means that the lamps are left as they are, and all_of is true for an
            // empty list, so the size has to be checked as well.
            const bool allDark = last.poll.lamps.size() == 7 &&
                                 std::all_of(last.poll.lamps.begin(), last.poll.lamps.end(),
                                             [](const LampSetting& l) { return !l.on; });
            if (allDark) darkened.push_back(static_cast<std::size_t>(i));
            // Apart from the tick that darkens them, a failed read must not touch the lamps,
            // including the nine failures after contact is lost.
            if (!step.answers && !allDark) {
                EXPECT_TRUE(last.poll.lamps.empty()) << i;
            }
            if (i < step.ticks) {
                EXPECT_FALSE(last.statusText.has_value()) << i;
            }
        }
        EXPECT_EQ(darkened, step.darkenedAt);
        EXPECT_EQ(last.statusText, step.lastStatus);
        EXPECT_EQ(state.contactLost, step.lost);
        // statusLine gives the text that holds now, while statusText is set only on the tick that
        // changes it: during "still silent" there is no change, but the line still reads "応答なし".
        EXPECT_EQ(statusLine(state), step.lost ? "応答なし" : "10sec-sample 10min-log ");
    }
}

}  // namespace
}  // namespace kav::monitor

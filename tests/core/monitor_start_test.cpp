/*
 * Exercises a monitor start against a scripted regulator and checks what it leaves in the returned
 * result and in the monitor state. The fixture holds one scripted link, a session over it without
 * a log, a session with one, and a state object. A test scripts the register replies first, then
 * calls start(), then compares identity, scaling, state, registers asked and log. Because link and
 * state live as long as the test, several starts in a row show which values carry over and which
 * are set afresh.
 */
#include "monitor/monitor_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_link.h"

namespace kav::monitor {
namespace {

using model::DeviceModel;
using testing::ScriptedLink;
using Strings = std::vector<std::string>;

struct MonitorStart : ::testing::Test {
    // Declared first because members are built in this order: both sessions below take the link,
    // and the second one also the log. The member does not hide the namespace in link::CommLog,
    // since lookup of a name before :: ignores objects.
    ScriptedLink link;
    link::CommLog log;
    link::LinkSession unlogged{link, 1};
    link::LinkSession logged{link, log, 1};
    MonitorState state;

    // Works on the state the previous start left, so a second call within a test is a restart of
    // the same monitor.
    StartResult start() { return startMonitor(state, unlogged, logged); }

    // What the window shows after the start; nullopt where it keeps what it showed.
    static std::optional<std::string> title(const StartResult& r) {
        if (!r.identity) return std::nullopt;
        return monitorTitle(r.identity);
    }
    static std::optional<DeviceModel> layout(const StartResult& r) {
        return r.identity ? r.identity->model : std::nullopt;
    }
    static std::optional<std::string> outputLampsLabel(const StartResult& r) {
        if (!layout(r)) return std::nullopt;
        return std::string(outputLampsCaption(*layout(r)));
    }
    static std::optional<std::string> outputLabel(const StartResult& r) {
        if (!r.identity) return std::nullopt;
        // Needs an identity but no layout. The caption itself can be absent, as for control mode 7
        // below.
        const auto caption = outputCaption(*r.identity);
        return caption ? std::optional<std::string>(*caption) : std::nullopt;
    }

    // A KAV40 with every start-up register answering; the rest answers 0.
    void kav40(std::int16_t controlMode = 0) {
        link.unscripted = ScriptedLink::Unscripted::normalReply;
        link.answerRead("0110", 40);
        // Tests call this repeatedly on one link or script a register again afterwards, so they
        // rely on the latest reply given for a register being the one used.
        link.answerRead("0112", controlMode);
    }
    void kav30Family(std::int16_t characters) {
        link.unscripted = ScriptedLink::Unscripted::normalReply;
        // The error on 0110 is what sends the identification on to 0119, where 0x3330 makes a
        // KAV30 and 0x3045 a KAV30E.
        link.answerError("0110");
        link.answerRead("0119", characters);
    }
};

// A value from 0110 settles the question: 40 is a KAV40, and 30 is an unknown model without 0119
// being asked. An error or silence on 0110 leads on to 0119.
TEST_F(MonitorStart, IdentificationDecidesTitleModelAndLayout) {
    enum Reply { none, error, value };
    struct Case {
        const char* name;
        Reply r0110;
        std::int16_t model;
        Reply r0119;
        std::int16_t characters;
        std::optional<std::string> title;
        std::optional<DeviceModel> layout;
        int modelBit;  // starting from 2 (a KAV30 seen before)
        Strings asked;
    };
    // The model bit moves only when a model is recognised: 1 for a KAV40, 2 for a KAV30, 4 for a
    // KAV30E. The unknown, silent and error cases must keep the 2 they started with.
    const Case cases[] = {
        {"KAV40",
         value,
         40,
         value,
         0x3330,
         "Monitor - KAV40 - V-FB",
         DeviceModel::KAV40,
         1,
         {"R0110", "R0112", "R013D", "R0116", "R0117", "R0118", "R0119", "R0114", "R013C",
          "R0115"}},
        {"other model number",
         value,
         30,
         value,
         0x3330,
         "Monitor - ??",
         std::nullopt,
         2,
         {"R0110"}},
        {"KAV30",
         error,
         0,
         value,
         0x3330,
         "Monitor - KAV30",
         DeviceModel::KAV30,
         2,
         {"R0110", "R0119"}},
        {"KAV30E",
         none,
         0,
         value,
         0x3045,
         "Monitor - KAV30E",
         DeviceModel::KAV30E,
         4,
         {"R0110", "R0119"}},
        {"unknown characters",
         none,
         0,
         value,
         0x3046,
         "Monitor - ??",
         std::nullopt,
         2,
         {"R0110", "R0119"}},
        {"silent", none, 0, none, 0, std::nullopt, std::nullopt, 2, {"R0110", "R0119"}},
        {"errors", error, 0, error, 0, std::nullopt, std::nullopt, 2, {"R0110", "R0119"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned into the same object, so the sessions go on using it. The new link has no
        // record of earlier requests, and asked() therefore lists those of this case alone.
        link = ScriptedLink{};
        link.unscripted = ScriptedLink::Unscripted::normalReply;
        state = MonitorState{};
        state.modelBit = kav30Bit;
        const auto script = [&](const char* reg, Reply reply, std::int16_t v) {
            if (reply == none) link.noReply(reg);
            if (reply == error) link.answerError(reg);
            if (reply == value) link.answerRead(reg, v);
        };
        script("0110", c.r0110, c.model);
        script("0119", c.r0119, c.characters);
        // Once 0110 has said KAV40, 0119 is read as one of the start-up values and no longer as
        // model characters, so the case's 0x3330 is replaced by 0.
        if (c.r0110 == value && c.model == 40) link.answerRead("0119", 0);

        const StartResult result = start();
        EXPECT_EQ(title(result), c.title);
        EXPECT_EQ(layout(result), c.layout);
        EXPECT_EQ(state.modelBit, c.modelBit);
        EXPECT_EQ(link.asked(), c.asked);
    }
}

TEST_F(MonitorStart, SmallModelsShowTheirLabelsAndKeepControlModeSix) {
    kav30Family(0x3045);
    // Set to something other than 6, so the 6 expected below has to come from the start. The
    // requests listed for the small models above hold no 0112, so it is not read from the device
    // either.
    state.controlMode = 0;
    const StartResult result = start();
    EXPECT_EQ(outputLampsLabel(result), "AL 出力");
    EXPECT_EQ(outputLabel(result), "出力 ( × 0.1% )");
    EXPECT_EQ(state.controlMode, 6);
    // 100 and 20 are the scales of a state that no KAV40 start has filled, the same pair that
    // failed reads leave.
    EXPECT_EQ(result.scaling, (GraphScaling{6, 100, 20}));
}

// The mode is the lowest hex digit of 0112: 0x0016 counts as 6, and 0x000A gives 10, which has no
// name or label but is stored all the same.
TEST_F(MonitorStart, ControlModeDigitGivesTitleAndOutputLabel) {
    struct Case {
        std::int16_t r0112;
        const char* title;
        std::optional<std::string> label;
        int controlMode;
    };
    const Case cases[] = {
        {0x0000, "Monitor - KAV40 - V-FB", "出力 ( V )", 0},
        {0x0001, "Monitor - KAV40 - C-FB", "出力 ( A )", 1},
        {0x0002, "Monitor - KAV40 - W-FB", "出力 ( kVA )", 2},
        {0x0003, "Monitor - KAV40 - VVFB", "出力 ( × 0.1% )", 3},
        {0x0004, "Monitor - KAV40 - PA  ", "出力 ( × 0.1% )", 4},
        {0x0005, "Monitor - KAV40 - ZC  ", "出力 ( × 0.1% )", 5},
        {0x0016, "Monitor - KAV40 - PA-Z", "出力 ( × 0.1% )", 6},
        {0x0007, "Monitor - KAV40 - UNKNOWN", std::nullopt, 7},
        {0x000A, "Monitor - KAV40 - UNKNOWN", std::nullopt, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Link and state are not reset between cases, so each start also has to replace the mode
        // of the case before.
        kav40(c.r0112);
        const StartResult result = start();
        EXPECT_EQ(title(result), c.title);
        EXPECT_EQ(outputLabel(result), c.label);
        EXPECT_EQ(state.controlMode, c.controlMode);
        EXPECT_EQ(result.scaling.controlMode, c.controlMode);
    }
    kav40();
    // With 0112 refused the state falls back to 6, not to the 10 of the last case. The title must
    // not be taken from that fallback, or it would read PA-Z instead of UNKNOWN.
    link.answerError("0112");
    const StartResult unreadable = start();
    EXPECT_EQ(title(unreadable), "Monitor - KAV40 - UNKNOWN");
    EXPECT_EQ(outputLabel(unreadable), std::nullopt);
    EXPECT_EQ(state.controlMode, 6);
    // The lamps label depends on the model alone, which 0110 still gave.
    EXPECT_EQ(outputLampsLabel(unreadable), "AL/DO 出力");
}

TEST_F(MonitorStart, Kav40StartUpReadsTheScalingWithShortReceivesAndLogsOnlyTheOptionQuery) {
    kav40(5);
    link.answerRead("013D", 0x0005);
    link.answerRead("0116", 1);
    // With the 1 from 0116 the options become 9. In the carry-over test below that 1 alone gives
    // 1, so the reply here brings in the other 8.
    link.answerRead("0119", 6);
    link.answerRead("0114", 91);
    // Replies are signed 16-bit words, so 0xFFFF goes in as -1. The voltage scale must come out
    // unsigned as 65535, while the current scale keeps its sign and stays -4.
    link.answerRead("013C", static_cast<std::int16_t>(0xFFFF));
    link.answerRead("0115", -4);
    const StartResult result = start();

    EXPECT_TRUE(state.clampControlInput);
    EXPECT_EQ(state.monitorOptions, 9);
    EXPECT_EQ(state.lowCurrentSelector, 91);
    EXPECT_EQ(state.voltageScale, 65535);
    EXPECT_EQ(state.currentScale, -4);
    EXPECT_EQ(result.scaling, (GraphScaling{5, 65535, -4}));
    // One limit per request, in the order asked: seven at 90 from 0110 to 0119, then 16 for 0114,
    // 013C and 0115.
    const std::vector<std::size_t> limits{90, 90, 90, 90, 90, 90, 90, 16, 16, 16};
    EXPECT_EQ(link.receiveLimits, limits);
    // Only the four option reads reach the communication log, numbered 1 to 8.
    EXPECT_EQ(log.text().find("001. PC->KAV: (STX)011R01160"), 0u) << log.text();
    EXPECT_NE(log.text().find("008. KAV->PC: "), std::string::npos);
    EXPECT_EQ(log.text().find("009."), std::string::npos);
    // The model request did go out, but over the session without the log.
    EXPECT_EQ(log.text().find("R01100"), std::string::npos);
}

TEST_F(MonitorStart, FailedStartUpReadsLeaveTheDefaults) {
    kav40(0);
    // Filled with other values first, so the defaults checked below must have been written by the
    // start and cannot be leftovers.
    state.lowCurrentSelector = 91;
    state.voltageScale = 7;
    state.currentScale = 7;
    state.monitorOptions = 9;
    state.clampControlInput = true;
    // 0110 and 0112 still answer, so the start carries on as for a KAV40 and the failures fall on
    // single reads.
    for (const char* reg : {"013D", "0114", "013C", "0115", "0117"}) link.noReply(reg);
    start();
    EXPECT_FALSE(state.clampControlInput);
    EXPECT_EQ(state.monitorOptions, 0);
    EXPECT_EQ(state.lowCurrentSelector, 90);
    EXPECT_EQ(state.voltageScale, 100);
    EXPECT_EQ(state.currentScale, 20);
}

// Options, low current selector and both scales survive a later start that finds no KAV40. Control
// mode, clamp, row index and latest input text do not.
TEST_F(MonitorStart, OnlyAKav40StartSetsTheStartUpValues) {
    kav40(1);
    link.answerRead("0114", 91);
    link.answerRead("013C", 200);
    link.answerRead("0115", 30);
    link.answerRead("013D", 5);
    link.answerRead("0116", 1);
    start();
    state.rowIndex = 4;
    state.latestInputText = "12";

    link = ScriptedLink{};
    kav30Family(0x3330);
    const StartResult kav30 = start();
    EXPECT_EQ(state.modelBit, kav30Bit);
    EXPECT_EQ(state.monitorOptions, 1);
    EXPECT_EQ(state.lowCurrentSelector, 91);
    EXPECT_EQ(state.voltageScale, 200);
    EXPECT_EQ(state.currentScale, 30);
    // Set afresh at every start.
    EXPECT_EQ(state.controlMode, 6);
    EXPECT_FALSE(state.clampControlInput);
    EXPECT_EQ(state.rowIndex, 0u);
    EXPECT_EQ(state.latestInputText, "");  // not read since this start
    // The KAV30's graph takes over the 200 and 30 the KAV40 left, not the defaults 100 and 20.
    EXPECT_EQ(kav30.scaling, (GraphScaling{6, 200, 30}));

    // With nothing scripted no model is identified, yet the bit of the KAV30 seen before stays.
    link = ScriptedLink{};
    const StartResult nobody = start();
    EXPECT_EQ(state.modelBit, kav30Bit);
    EXPECT_EQ(layout(nobody), std::nullopt);
    EXPECT_EQ(outputLampsLabel(nobody), std::nullopt);
}

}  // namespace
}  // namespace kav::monitor

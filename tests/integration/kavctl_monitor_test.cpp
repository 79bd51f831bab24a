#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "cli/complaints.h"
#include "cli/kavctl.h"
#include "cli/monitor_command.h"
#include "cli/monitor_lines.h"
#include "cli/monitor_options.h"
#include "cli/monitor_table.h"
#include "cli/table_fit.h"
#include "cli/terminal_size.h"
#include "link/transactions.h"
#include "support/file_size_limit.h"
#include "support/saved_set.h"
#include "support/scripted_port.h"
#include "support/scripted_regulators.h"
#include "support/temp_folder.h"
#include "support/text_lines.h"

namespace kav::cli {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

using testing::fieldsOf;
using testing::linesOf;

TEST(KavctlMonitorOptions, DurationsTakeSecondsMinutesHoursOrDays) {
    const std::pair<const char*, std::optional<long>> cases[] = {
        {"90s", 90},
        {"10m", 600},
        {"24h", 86400},
        {"2d", 172800},
        {"45", 45},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"10x", std::nullopt},
        {"m", std::nullopt},
        {"1.5h", std::nullopt},
        {"367d", std::nullopt},
        {"10 m", std::nullopt},
    };
    for (const auto& [text, seconds] : cases) {
        SCOPED_TRACE(text);
        const auto parsed = parseDuration(text);
        ASSERT_EQ(parsed.has_value(), seconds.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->count(), *seconds);
        }
    }
}

TEST(KavctlMonitorOptions, LocalTimesAreIso8601WithMillisecondsAndOffset) {
    const std::pair<WallTime, const char*> cases[] = {
        {{2026, 12, 15, 21, 30, 0, 200, 0}, "2026-12-15T21:30:00.200+00:00"},
        {{2026, 1, 2, 3, 4, 5, 6, 9 * 3600}, "2026-01-02T03:04:05.006+09:00"},
        {{2026, 7, 1, 23, 59, 59, 999, -(3 * 3600 + 1800)}, "2026-07-01T23:59:59.999-03:30"},
    };
    for (const auto& [time, text] : cases) EXPECT_EQ(isoText(time), text);
}

TEST(KavctlMonitorTable, TextsAreMeasuredAndCutInTerminalColumns) {
    const std::pair<const char*, int> widths[] = {
        {"address 12", 10},
        {"出力 ( × 0.1% )", 15},  // the "×" takes one column
        {"ｱﾅﾛｸﾞ入力", 9},          // half-width katakana one each
        {"DＩ 入力", 8},
        {"", 0},
    };
    for (const auto& [text, width] : widths) EXPECT_EQ(terminalWidth(text), width) << text;
    const std::tuple<const char*, int, const char*> cuts[] = {
        {"出力 ( V )", 3, "出"},  // a wide character is never split
        {"出力 ( V )", 4, "出力"},
        {"AL1 _ AL2 _", 5, "AL1 _"},
        {"VR1", 80, "VR1"},
        {"ｱﾅﾛｸﾞ", 2, "ｱﾅ"},
    };
    for (const auto& [text, columns, cut] : cuts) {
        EXPECT_EQ(clippedToWidth(text, columns), cut) << text << " in " << columns;
    }
}

// The blocks of each screen, each as its number of regulators; the captions 21 columns wide
// and 15 lines to a block, as the monitor's table has them: a KAV40's column is 23 wide (its
// output lamps), a KAV30's 17 (its output with its unit).
TEST(KavctlMonitorTable, RegulatorsGoBesideEachOtherThenBelowThenOnScreensInTurn) {
    struct Case {
        const char* name;
        std::vector<int> columns;
        TerminalSize size;
        std::vector<TableScreen> screens;
    };
    const std::vector<int> fourKav40{23, 23, 23, 23};
    const Case cases[] = {
        {"four KAV40 on 80 x 24: two screens", fourKav40, {80, 24}, {{2}, {2}}},
        {"taller: two blocks stacked", fourKav40, {80, 40}, {{2, 2}}},
        {"wide: all beside each other", fourKav40, {140, 40}, {{4}}},
        {"the last column needs no gap after it", {23, 23}, {73, 24}, {{2}}},
        {"one column short", {23, 23}, {72, 24}, {{1}, {1}}},
        {"heading and two blocks fill all but the cursor's line", {23, 23}, {47, 32}, {{1, 1}}},
        {"one line short", {23, 23}, {47, 31}, {{1}, {1}}},
        {"narrower ones fit three", {17, 17, 17, 23}, {90, 24}, {{3}, {1}}},
        {"three screens", {23, 23, 23, 23, 23}, {80, 24}, {{2}, {2}, {1}}},
        {"too narrow for one: one each, cut when drawn", {23, 23}, {40, 40}, {{1, 1}}},
        {"too low for one block: a block a screen", fourKav40, {140, 10}, {{4}}},
        {"too low, two blocks", fourKav40, {80, 10}, {{2}, {2}}},
        {"nobody", {}, {80, 24}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitTable({21, c.columns, 15}, c.size), c.screens) << c.name;
    }
}

TEST(KavctlMonitorTable, TheTerminalsSizeFallsBackOnColumnsAndLinesThenEightyByTwentyFour) {
    struct Case {
        int columns, lines;
        const char* columnsVariable;
        const char* linesVariable;
        TerminalSize size;
    };
    const Case cases[] = {
        {100, 30, "132", "50", {100, 30}},  // what the terminal says comes first
        {0, 0, "132", "50", {132, 50}},
        {90, 0, nullptr, "50", {90, 50}},
        {0, 0, nullptr, nullptr, {80, 24}},
        {0, 0, "wide", "-3", {80, 24}},
        {0, 0, "120x", "", {80, 24}},
        {0, 0, "0", "99999999999", {80, 24}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sizeOrFallback(c.columns, c.lines, c.columnsVariable, c.linesVariable), c.size)
            << c.columns << "x" << c.lines;
    }
}

// kavctl monitor on a scripted line, in the line's time, dated 2026-12-15 21:30:00.000 +09:00
// plus the line's time.
class KavctlMonitorTest : public ::testing::Test {
protected:
    KavctlMonitorTest() {
        regulators.attach(port.line);
        // A KAV30 at 1: output 640, the load current refused, control input at its low mark.
        regulators.devices[1].errors = {"0110", "0102"};
        regulators.devices[1].values = {{"0119", link::kav30Characters},
                                        {"0100", 640},
                                        {"0104", static_cast<std::int16_t>(0x8000)},
                                        {"0108", 1}};
    }
    int run(Strings args, bool terminal = false, std::ostream* to = nullptr) {
        args.insert(args.begin(), {"--shared-folder", folder.path()});
        MonitorDeps deps{port,
                         time,
                         [this] {
                             const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 port.line.now() - testing::ScriptedLink::start)
                                                 .count();
                             return WallTime{2026,
                                             12,
                                             15,
                                             21,
                                             30 + static_cast<int>(ms / 60000),
                                             static_cast<int>(ms / 1000 % 60),
                                             static_cast<int>(ms % 1000),
                                             9 * 3600};
                         },
                         terminal,
                         [this](monitor::LineMonitor& m) { monitor = &m; },
                         {}};
        deps.terminalSize = [this] { return screen; };
        running = &deps;
        Complaints complaints(err);
        const int status = runMonitor(args, to ? *to : out, complaints, err, deps);
        running = nullptr;
        return status;
    }

    testing::TempFolder folder;
    testing::ScriptedPort port;
    testing::ScriptedRegulators regulators;
    testing::LineSessionTime time{port.line};
    std::ostringstream out;
    std::ostringstream err;
    monitor::LineMonitor* monitor = nullptr;
    TerminalSize screen{80, 24};     // the terminal's size the table is told
    MonitorDeps* running = nullptr;  // during a run
};

TEST_F(KavctlMonitorTest, JsonLinesHoldEveryRowsTextAndValueAndNullWhereNothingWasRead) {
    ASSERT_EQ(run({"monitor", "--port", "1", "--duration", "5s", "--json"}), exitSuccess)
        << err.str();
    const Strings lines = linesOf(out.str());
    ASSERT_EQ(lines.size(), 3u);  // a KAV30's cycle is seven ticks: 1.4 s
    const auto first = nlohmann::json::parse(lines[0]);
    // Dated when its cycle was complete: 1.4 s of ticks after the identification.
    const std::string time = first["time"];
    EXPECT_EQ(time.substr(0, 20), "2026-12-15T21:30:01.");
    EXPECT_EQ(time.substr(23), "+09:00");
    EXPECT_EQ(first["address"], 1);
    EXPECT_EQ(first["model"], "KAV30");
    EXPECT_EQ(first["answering"], true);
    const auto& rows = first["rows"];
    ASSERT_EQ(rows.size(), 12u);
    const std::pair<const char*, nlohmann::json> expected[] = {
        {"output", {{"text", "640"}, {"value", 640}}},
        {"load_voltage", {{"text", nullptr}, {"value", nullptr}}},  // not on a KAV30
        {"load_current", {{"text", "xxxx"}, {"value", nullptr}}},   // refused
        {"control_input", {{"text", "LLLL"}, {"value", -32768}}},   // what it answered
        {"vr1", {{"text", "0"}, {"value", 0}}},
        {"al_do", {{"text", "_ _ _ O"}, {"value", 1}}},
        {"di", {{"text", nullptr}, {"value", nullptr}}},
    };
    for (const auto& [row, cells] : expected) EXPECT_EQ(rows[row], cells) << row;
    EXPECT_EQ(err.str(), "address 1: KAV30\n");
}

TEST_F(KavctlMonitorTest, PipedLinesAreCsvUnderAHeaderWithTheSameColumns) {
    ASSERT_EQ(run({"monitor", "--duration", "4s"}), exitSuccess) << err.str();
    const Strings lines = linesOf(out.str());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 74),
              "time,address,model,answering,output_text,output,load_voltage_text,load_vol");
    EXPECT_EQ(fieldsOf(lines[0]), 4u + 24u);
    EXPECT_EQ(lines[1].substr(0, 20), "2026-12-15T21:30:01.");
    EXPECT_EQ(lines[1].substr(23, 49), "+09:00,1,KAV30,true,640,640,,,xxxx,,,,LLLL,-32768");
    EXPECT_EQ(fieldsOf(lines[1]), fieldsOf(lines[0]));
}

TEST_F(KavctlMonitorTest, OnATerminalTheTableIsRedrawnInPlaceAndASilentRegulatorShownAsSuch) {
    regulators.devices[2].silent = true;
    ASSERT_EQ(run({"monitor", "--address", "1-2", "--duration", "4s"}, true), exitSuccess);
    const std::string drawn = out.str();
    // Drawn at each identification and after each cycle, each time over the last drawing.
    const auto drawings = static_cast<std::size_t>(std::count(drawn.begin(), drawn.end(), 'A'));
    EXPECT_GE(drawings, 3u);
    const std::size_t last = drawn.rfind("Monitor  ");
    ASSERT_NE(last, std::string::npos);
    Strings table = linesOf(drawn.substr(last));
    for (std::string& line : table) {
        while (line.rfind("\r\x1b[2K", 0) == 0) line.erase(0, 5);
    }
    ASSERT_EQ(table.size(), 16u);
    EXPECT_EQ(table[0].rfind("Monitor  2026-12-15T21:30:0", 0), 0u);
    EXPECT_NE(table[1].find("address 1"), std::string::npos);
    EXPECT_NE(table[1].find("address 2"), std::string::npos);
    EXPECT_NE(table[2].find("KAV30"), std::string::npos);
    EXPECT_EQ(table[3].rfind("出力 ( × 0.1% )", 0), 0u);
    EXPECT_NE(table[3].find("640"), std::string::npos);
    EXPECT_NE(table[11].find("AL1 O"), std::string::npos);
    EXPECT_NE(table[15].find("応答なし"), std::string::npos);
    // A KAV30 has no load voltage; the silent one keeps the KAV40 layout, never read.
    EXPECT_EQ(table[4].rfind("負荷電圧 ( V )", 0), 0u);
    EXPECT_EQ(table[4].find_first_not_of(' ', std::string("負荷電圧 ( V )").size()),
              table[4].find("xxxx"));
    EXPECT_GT(table[4].find("xxxx"), table[1].find("address 2") - 1);
}

// The drawings of the table as a terminal gets them: each one what is written from one move of
// the cursor (up over the last drawing, or home on a cleared screen) to the next, as its lines.
struct Drawing {
    bool onClearedScreen;
    Strings lines;
};
std::vector<Drawing> drawingsOf(const std::string& out) {
    static const std::regex move("\x1b\\[(?:[0-9]+A|H\x1b\\[2J)");
    std::vector<Drawing> drawings;
    bool cleared = false;
    std::size_t from = 0;
    auto add = [&](std::string_view written) {
        Drawing drawing{cleared, {}};
        for (std::string line : linesOf(std::string(written))) {
            while (line.rfind("\r\x1b[2K", 0) == 0) line.erase(0, 5);
            drawing.lines.push_back(line);
        }
        if (!drawing.lines.empty()) drawings.push_back(std::move(drawing));
    };
    for (auto m = std::sregex_iterator(out.begin(), out.end(), move); m != std::sregex_iterator();
         ++m) {
        add(std::string_view(out).substr(from, static_cast<std::size_t>(m->position()) - from));
        cleared = m->str().back() == 'J';
        from = static_cast<std::size_t>(m->position() + m->length());
    }
    add(std::string_view(out).substr(from));
    return drawings;
}

bool holds(const Strings& lines, std::string_view text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != line.npos; });
}

// The seconds of the minute a heading's time gives ("Monitor  2026-12-15T21:30:12.200+09:00").
double secondsOf(const std::string& heading) {
    const std::string prefix = "Monitor  2026-12-15T21:30:";
    if (heading.rfind(prefix, 0) != 0) return -1;
    return std::stod(heading.substr(prefix.size(), 6));
}

// Four regulators on an 80 x 24 terminal: no line wider than it, no drawing taller than fits
// above the cursor, so nothing wraps or scrolls; two at a time, on two screens turned every
// 5 s. Once the terminal has grown, the screen is cleared and all four are drawn beside each
// other. Both happen at the next tick, not at the next cycle's end.
TEST_F(KavctlMonitorTest, OnANarrowTerminalTheTableNeverWrapsAndFollowsAResize) {
    for (const int address : {2, 3, 4}) regulators.devices[address].values = {{"0110", 40}};
    double resizedAt = 0;
    regulators.onRequest = [&](const std::string&) {
        if (port.line.now() < testing::ScriptedLink::start + 12s || screen.columns != 80) return;
        screen = {140, 40};
        running->terminalResized = true;
        resizedAt = std::chrono::duration<double>(port.line.now() - testing::ScriptedLink::start)
                        .count();
    };
    ASSERT_EQ(run({"monitor", "--address", "1-4", "--duration", "20s"}, true), exitSuccess)
        << err.str();
    const std::vector<Drawing> drawings = drawingsOf(out.str());
    const auto resized = std::find_if(drawings.begin(), drawings.end(),
                                      [](const Drawing& d) { return d.onClearedScreen; });
    ASSERT_NE(resized, drawings.end());
    ASSERT_GE(resized - drawings.begin(), 4);
    std::vector<double> turns{secondsOf(drawings.front().lines.front())};
    std::string shown = "(1/2)";
    for (auto d = drawings.begin(); d != resized; ++d) {
        EXPECT_LE(d->lines.size(), 23u);
        for (const std::string& line : d->lines) EXPECT_LE(terminalWidth(line), 80) << line;
        const std::string& heading = d->lines.front();
        ASSERT_GE(secondsOf(heading), 0) << heading;
        const bool first = heading.find("  (1/2)") != std::string::npos;
        ASSERT_TRUE(first || heading.find("  (2/2)") != std::string::npos) << heading;
        if (heading.find(shown) == std::string::npos) {
            shown = first ? "(1/2)" : "(2/2)";
            turns.push_back(secondsOf(heading));
        }
        EXPECT_EQ(holds(d->lines, "address 1") && holds(d->lines, "address 2"), first);
        EXPECT_EQ(holds(d->lines, "address 3") && holds(d->lines, "address 4"), !first);
        EXPECT_FALSE(holds(d->lines, first ? "address 3" : "address 2"));
    }
    ASSERT_EQ(turns.size(), 3u);  // shown at the start, turned at about 5 s and 10 s
    for (std::size_t i = 1; i < turns.size(); ++i) {
        EXPECT_GE(turns[i] - turns[i - 1], 5.0);
        EXPECT_LE(turns[i] - turns[i - 1], 5.25);
    }
    const double redrawn = secondsOf(resized->lines.front());
    EXPECT_GE(redrawn, resizedAt);
    EXPECT_LE(redrawn, resizedAt + 0.25);
    for (auto d = resized; d != drawings.end(); ++d) {
        ASSERT_EQ(d->lines.size(), 16u);
        EXPECT_EQ(d->lines.front().find("(1/"), std::string::npos) << d->lines.front();
        const std::string& addresses = d->lines[1];
        EXPECT_LT(addresses.find("address 1"), addresses.find("address 2"));
        EXPECT_LT(addresses.find("address 2"), addresses.find("address 3"));
        EXPECT_LT(addresses.find("address 3"), addresses.find("address 4"));
        EXPECT_NE(addresses.find("address 4"), std::string::npos);
        EXPECT_EQ(d->lines[2].find("KAV40", addresses.find("address 4")),
                  addresses.find("address 4"));
        for (const std::string& line : d->lines) EXPECT_LE(terminalWidth(line), 140) << line;
    }
    EXPECT_EQ(std::count_if(drawings.begin(), drawings.end(),
                            [](const Drawing& d) { return d.onClearedScreen; }),
              1);
}

TEST_F(KavctlMonitorTest, AStopWhileRecordingEndsWithACompleteFileOfDatedSamples) {
    regulators.devices[2] = regulators.devices[1];
    const std::string file = folder.path() + "/samples.csv";
    std::size_t requests = 0;
    regulators.onRequest = [&](const std::string&) {
        if (++requests == 60) monitor->requestStop();
    };
    ASSERT_EQ(run({"monitor", "--address", "1,2", "--json", "--record", file, "--interval", "2",
                   "--bom"}),
              exitSuccess)
        << err.str();
    EXPECT_EQ(requests, 60u);  // the exchange in flight was the last
    std::string recorded = testing::readText(file);
    // The mark, once, before the header.
    ASSERT_EQ(recorded.substr(0, 3), "\xEF\xBB\xBF");
    recorded.erase(0, 3);
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back(), '\n');
    const Strings lines = linesOf(recorded);
    EXPECT_EQ(lines[0] + "\n", monitorCsvHeader());
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ((lines.size() - 1) % 2, 0u);  // both regulators in each sample
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(fieldsOf(lines[i]), fieldsOf(lines[0])) << lines[i];
        // Every 2 s from the start, both regulators in turn.
        const std::size_t second = (i + 1) / 2 * 2;
        const std::string dated = "2026-12-15T21:30:" + std::string(second < 10 ? "0" : "") +
                                  std::to_string(second) + ".000+09:00," +
                                  std::to_string(2 - i % 2) + ",";
        EXPECT_EQ(lines[i].substr(0, dated.size()), dated);
    }
}

// The line options come over KavTool.ini's, before the command or after it.
TEST_F(KavctlMonitorTest, TheLineOptionsSetTheLineOpened) {
    ASSERT_EQ(run({"--speed", "19200", "monitor", "--parity", "none", "--stop-bits=2", "--timeout",
                   "50", "--duration", "1s"}),
              exitSuccess)
        << err.str();
    EXPECT_EQ(port.openedSettings.baudRate, 19200);
    EXPECT_EQ(port.openedSettings.parity, model::ParityCode::none);
    EXPECT_EQ(port.openedSettings.stopBits, 2);
    EXPECT_EQ(port.openedSettings.timeoutMs, 50);
    ASSERT_EQ(run({"monitor", "--baud", "9600", "--duration", "1s"}), exitSuccess);
    EXPECT_EQ(port.openedSettings.baudRate, 9600);
}

// A run started again (a service restarted after a failure) adds to the record it left: the
// mark and the header once, a line a power cut left half written dropped, the samples of both
// runs whole. A file that holds anything else is left untouched.
TEST_F(KavctlMonitorTest, ARunStartedAgainAddsToItsRecordAndLeavesOtherFilesAlone) {
    const std::string file = folder.path() + "/samples.csv";
    const Strings args{"monitor", "--duration", "5s", "--record", file, "--interval", "2"};
    Strings first = args;
    first.push_back("--bom");
    ASSERT_EQ(run(first), exitSuccess) << err.str();
    const std::string firstRun = testing::readText(file);
    EXPECT_EQ(err.str().find("adding to the record"), std::string::npos);
    {
        std::ofstream cut(file, std::ios::app | std::ios::binary);
        cut << "2026-12-15T21:30:06.000+09:00,1,KAV3";
    }
    ASSERT_EQ(run(args), exitSuccess) << err.str();
    EXPECT_NE(err.str().find("adding to the record in " + file), std::string::npos) << err.str();
    const std::string recorded = testing::readText(file);
    ASSERT_EQ(recorded.substr(0, firstRun.size()), firstRun);
    const Strings lines = linesOf(recorded.substr(3));
    EXPECT_EQ(lines[0] + "\n", monitorCsvHeader());
    ASSERT_EQ(lines.size(), 2 * (linesOf(firstRun).size() - 1) + 1) << recorded;
    for (const std::string& line : lines) EXPECT_EQ(fieldsOf(line), fieldsOf(lines[0])) << line;
    EXPECT_EQ(recorded.back(), '\n');

    const std::pair<const char*, std::string> others[] = {
        {"another table", "name,value\nAL1,1\n"},
        {"another kavctl's columns", "time,address,model,answering\n"},
    };
    for (const auto& [name, content] : others) {
        SCOPED_TRACE(name);
        folder.write("other.csv", content);
        err.str("");
        EXPECT_EQ(run({"monitor", "--duration", "5s", "--record", folder.file("other.csv"),
                       "--interval", "2"}),
                  exitUsage);
        EXPECT_NE(err.str().find("other.csv holds something other than a kavctl monitor record"),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(folder.read("other.csv"), content);
    }
    // A header that a power cut cut short holds no sample: the record begins again.
    folder.write("cut.csv", monitorCsvHeader().substr(0, 20));
    ASSERT_EQ(
        run({"monitor", "--duration", "5s", "--record", folder.file("cut.csv"), "--interval", "2"}),
        exitSuccess)
        << err.str();
    const Strings begun = linesOf(folder.read("cut.csv"));
    EXPECT_EQ(begun[0] + "\n", monitorCsvHeader());
    EXPECT_EQ(begun.size(), linesOf(firstRun).size());
}

// A disk that fills up part-way through a line: the line is cut off again, so the file ends
// with the last whole sample, and the run ends there with its own status.
TEST_F(KavctlMonitorTest, AFullDiskWhileRecordingLeavesOnlyWholeLines) {
    const std::string file = folder.path() + "/samples.csv";
    const std::size_t limit = monitorCsvHeader().size() + 400;  // room for two lines and a bit
    int code = 0;
    {
        const testing::FileSizeLimit full(limit);
        ASSERT_TRUE(full.set());
        code = run({"monitor", "--duration", "1m", "--record", file, "--interval", "1"});
    }
    EXPECT_EQ(code, exitLogFailed);
    EXPECT_NE(err.str().find("cannot write " + file + ": " + std::strerror(EFBIG) +
                             "; the run ended there"),
              std::string::npos)
        << err.str();
    const std::string recorded = testing::readText(file);
    ASSERT_FALSE(recorded.empty());
    EXPECT_LT(recorded.size(), limit);
    EXPECT_EQ(recorded.back(), '\n');
    const Strings lines = linesOf(recorded);
    ASSERT_GE(lines.size(), 2u);
    for (const std::string& line : lines) EXPECT_EQ(fieldsOf(line), fieldsOf(lines[0])) << line;
}

// Nobody sees the values once stdout is full: the run ends after the cycle that could not be
// printed, in lines or as the table, instead of going on for the hour asked.
TEST_F(KavctlMonitorTest, OutputIntoAFullDeviceEndsTheRunWithTwo) {
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "table" : "lines");
        std::ofstream full("/dev/full");
        ASSERT_TRUE(full.is_open());
        err.str("");
        const std::size_t before = port.line.requests.size();
        EXPECT_EQ(run({"monitor", "--duration", "1h"}, terminal, &full), exitUsage);
        EXPECT_LT(port.line.requests.size() - before, 20u);
        EXPECT_NE(err.str().find("kavctl: cannot write the output\n"), std::string::npos)
            << err.str();
    }
}

TEST_F(KavctlMonitorTest, ExitStatusesTellWhatStoppedTheRun) {
    struct Case {
        const char* name;
        Strings args;
        int exit;
        const char* said;
    };
    const Case cases[] = {
        {"record without interval",
         {"monitor", "--record", "x.csv"},
         exitUsage,
         "--record needs --interval"},
        {"bad duration", {"monitor", "--duration", "soon"}, exitUsage, "--duration must be"},
        {"bom without record", {"monitor", "--bom"}, exitUsage, "--bom needs --record"},
        {"record into a folder",
         {"monitor", "--record", "/", "--interval", "10"},
         exitUsage,
         "cannot write /"},
        {"nobody answers",
         {"monitor", "--address", "5-6", "--duration", "1s"},
         exitTransferFailed,
         "no regulator answered at address 5, 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        err.str("");
        EXPECT_EQ(run(c.args), c.exit);
        EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
    }
    port.openResult = link::PortOpenResult::missing;
    const std::size_t requests = port.line.requests.size();
    EXPECT_EQ(run({"monitor", "--duration", "1s"}), exitNoPort);
    EXPECT_EQ(port.line.requests.size(), requests);
}

// The line goes away 3 s into the run and can be opened again from 20 s on.
class KavctlMonitorLostLine : public KavctlMonitorTest {
protected:
    KavctlMonitorLostLine() {
        port.dropLine(testing::ScriptedLink::start + 3s, testing::ScriptedLink::start + 20s);
    }
    // The lines of `out` that are records of the line, as "lost COM1 at 3".
    Strings lineRecords() const {
        Strings records;
        for (const std::string& line : linesOf(out.str())) {
            const auto json = nlohmann::json::parse(line);
            if (!json.contains("line")) continue;
            const std::string time = json["time"];
            records.push_back(json["line"].get<std::string>() + " " +
                              json["port"].get<std::string>() + " at " +
                              std::to_string(std::stoi(time.substr(17, 2))));
        }
        return records;
    }
};

// kavctl says so on stderr and in a JSON record, opens the same port again half a second
// after the loss and then at doubling waits up to ten seconds, records every sample of the gap
// as not answered, and goes on with the regulator identified anew.
TEST_F(KavctlMonitorLostLine, IsToldRecordedAsNoAnswerAndOpenedAgainWithABackoffUntilBack) {
    const std::string file = folder.path() + "/samples.csv";
    ASSERT_EQ(run({"monitor", "--json", "--duration", "40s", "--record", file, "--interval", "1"}),
              exitSuccess)
        << err.str();
    EXPECT_EQ(err.str(),
              "address 1: KAV30\n"
              "line lost on COM1; opening it again until it is back\n"
              "line back on COM1\n"
              "address 1: KAV30\n");
    // Refused at 3.5, 4.5, 6.5, 10.5 and 18.5 s or so, back at 28.5.
    ASSERT_EQ(port.reopenTimes.size(), 6u);
    EXPECT_GE(port.reopenTimes[0], 3500ms);
    EXPECT_LT(port.reopenTimes[0], 3800ms);
    const std::chrono::milliseconds waits[] = {1000ms, 2000ms, 4000ms, 8000ms, 10000ms};
    for (std::size_t i = 1; i < port.reopenTimes.size(); ++i) {
        EXPECT_EQ(port.reopenTimes[i] - port.reopenTimes[i - 1], waits[i - 1]) << i;
    }
    EXPECT_EQ(lineRecords(), (Strings{"lost COM1 at 3", "back COM1 at 28"}));
    // The same port only: one open by its number, then only opened again.
    EXPECT_EQ(port.opens, 1 + port.reopens);
    EXPECT_EQ(port.openedDevice, "COM1");
    EXPECT_EQ(std::count(regulators.asked.begin(), regulators.asked.end(), "1:0119"), 2);

    // One sample a second, none missing: answering before the loss and after the return, not
    // answering in between.
    const Strings lines = linesOf(testing::readText(file));
    ASSERT_EQ(lines.size(), 41u);
    for (int second = 1; second <= 40; ++second) {
        const std::string& line = lines[static_cast<std::size_t>(second)];
        const std::string mm = second < 60 ? "30:" : "31:";
        const std::string ss = (second % 60 < 10 ? "0" : "") + std::to_string(second % 60);
        EXPECT_EQ(line.substr(0, 20), "2026-12-15T21:" + mm + ss + ".") << line;
        const bool gap = second > 3 && second < 29;
        EXPECT_EQ(line.substr(29, 20), gap ? ",1,KAV30,false,xxxx," : ",1,KAV30,true,640,64")
            << line;
        EXPECT_EQ(fieldsOf(line), fieldsOf(lines[0]));
    }
    // Cycles are reported again after the return.
    const Strings out = linesOf(this->out.str());
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(nlohmann::json::parse(out.back())["answering"], true);
}

// Without JSON each output says it its own way: the CSV, which has no place for a record of the
// line, gives each regulator's line not answering; the table says it in its heading until the
// line is back. A device named on the command line is the one opened again.
TEST_F(KavctlMonitorLostLine, CsvAndTheTableSayItTheirOwnWay) {
    ASSERT_EQ(run({"monitor", "--device", "/dev/ttyUSB3", "--duration", "5s"}), exitSuccess);
    const Strings csv = linesOf(out.str());
    ASSERT_GE(csv.size(), 3u);
    EXPECT_EQ(csv.back().substr(23, 30), "+09:00,1,KAV30,false,xxxx,,,,x");
    EXPECT_EQ(csv[csv.size() - 2].substr(29, 15), ",1,KAV30,true,6");
    EXPECT_EQ(fieldsOf(csv.back()), fieldsOf(csv[0]));
    EXPECT_EQ(err.str(),
              "address 1: KAV30\nline lost on /dev/ttyUSB3; opening it again until it is back\n");
    EXPECT_EQ(port.openedDevice, "/dev/ttyUSB3");

    out.str("");
    err.str("");
    port.dropLine(testing::ScriptedLink::start + 3s, testing::ScriptedLink::start + 3500ms);
    port.line = {};
    regulators.attach(port.line);
    ASSERT_EQ(run({"monitor", "--duration", "8s"}, true), exitSuccess);
    const std::string drawn = out.str();
    const std::size_t lost = drawn.find("  回線が切断されました");
    ASSERT_NE(lost, std::string::npos);
    EXPECT_EQ(drawn.substr(drawn.rfind("\r\x1b[2K", lost) + 5, 9), "Monitor  ");
    const std::size_t last = drawn.rfind("Monitor  ");
    EXPECT_GT(last, lost);
    EXPECT_EQ(drawn.find("回線が切断されました", last), std::string::npos);
    EXPECT_NE(drawn.find("640", last), std::string::npos);
    EXPECT_EQ(err.str(), "");  // the table is on the terminal: nothing beside it
}

}  // namespace
}  // namespace kav::cli

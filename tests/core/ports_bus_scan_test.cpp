/*
 * Checks the search for regulators on a serial line, from the judgement of a single reply to the
 * texts shown at the end. judged() hands request and received bytes straight to judgeScanReply,
 * while scan() drives runScan through a SerialScanLine on a simulated line whose delays, faults
 * and noise the test sets beforehand. RecordingView collects what is reported on the way and can
 * stop the scan, and Scanned puts that beside the final result and the number of model requests.
 * The note texts are tested on results built by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/frame_codec.h"
#include "ports/bus_scan.h"
#include "ports/scan_form.h"
#include "ports/scan_notes.h"
#include "ports/scan_reply.h"
#include "ports/serial_scan_line.h"
#include "support/scripted_link.h"
#include "support/simulated_port.h"

// The bus scan's judgement of what it hears, and whole scans over simulated lines with a late
// neighbour, noise and refusing regulators, in the line's own time.
namespace kav::ports {
namespace {

using model::DeviceModel;
using model::ParityCode;
using testing::ScriptedLink;

// Returned as a string so that cases can join echoes and replies with +. The request needs a name
// here, because both iterators must come from the same live frame.
std::string readRequestTo(int address) {
    const link::RequestFrame request = link::buildReadRequest(address, 1, 0x0110, 1);
    return {request.frame().begin(), request.frame().end()};
}

ScanReply judged(const std::string& request, const std::string& received) {
    const auto bytes = [](const std::string& s) {
        // The span only views the string's bytes; the caller's strings outlive the call to
        // judgeScanReply.
        return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    return judgeScanReply(bytes(request), bytes(received));
}

struct HeardCase {
    const char* name;
    std::string received;  // after the request to address 6
    Heard heard;
    // A refusal is heard as an answer, since a device must be there to refuse, but it brings no
    // value.
    bool refusal = false;
    // The address of a frame that belongs to someone other than the polled 6.
    std::optional<int> otherAddress = std::nullopt;
    // Set when the polled address's own reply arrives twice in one window.
    bool doubled = false;
};

// Found by gtest through argument-dependent lookup, so a failing case is shown by its name instead
// of a dump of its bytes.
void PrintTo(const HeardCase& c, std::ostream* os) { *os << c.name; }

class ScanReplyJudgement : public ::testing::TestWithParam<HeardCase> {};

TEST_P(ScanReplyJudgement, OnlyAWholeFrameOfThePolledAddressAnswers) {
    const HeardCase& c = GetParam();
    const ScanReply r = judged(readRequestTo(6), c.received);
    EXPECT_EQ(r.heard, c.heard);
    EXPECT_EQ(r.reply.refusal, c.refusal);
    EXPECT_EQ(r.otherAddress, c.otherAddress);
    EXPECT_EQ(r.doubled, c.doubled);
    // A normal reply with a value is passed on for a clean answer alone. OwnReplyTwice holds two
    // good frames with the value 40, yet reply.normal must stay false there, or a caller could
    // take a value from a disturbed window.
    if (c.heard == Heard::answer && !c.refusal) {
        EXPECT_TRUE(r.reply.normal);
        EXPECT_EQ(r.reply.value, 40);
    } else {
        EXPECT_FALSE(r.reply.normal);
    }
}

// Placed above the suite that uses it, because namespace-scope objects within one source file are
// initialised in order.
const std::string own = ScriptedLink::readReply("061", 40);

// One echo of the exact request is set aside: alone it leaves nothing, before the own reply it
// leaves an answer. A second echo, or the echo of address 7's request, is a disturbance. What
// remains must be exactly one frame of address 6, so a single stray byte behind it spoils the
// answer. DamagedOwnReply changes one character and keeps the length, so a frame of the right size
// is not enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanReplyJudgement,
    ::testing::Values(
        HeardCase{"Silence", "", Heard::nothing},
        HeardCase{"EchoAlone", readRequestTo(6), Heard::nothing},
        HeardCase{"OwnReply", own, Heard::answer},
        HeardCase{"EchoThenOwnReply", readRequestTo(6) + own, Heard::answer},
        HeardCase{"RefusalIsSomeoneThere", ScriptedLink::errorReply("061", 'R'), Heard::answer,
                  true},
        // The late reply of address 5 in address 6's window.
        HeardCase{"NeighboursLateReply", ScriptedLink::readReply("051", 40), Heard::disturbance,
                  false, 5},
        HeardCase{"NoiseBeforeNeighbour", "\x7F\x13" + ScriptedLink::readReply("051", 40),
                  Heard::disturbance, false, 5},
        HeardCase{"NeighboursRefusal", ScriptedLink::errorReply("051", 'R'), Heard::disturbance,
                  false, 5},
        HeardCase{"OwnReplyThenNoise", own + "\x55", Heard::disturbance},
        HeardCase{"OwnReplyTwice", own + own, Heard::disturbance, false, std::nullopt, true},
        HeardCase{"Noise", "\x02\xFF\x0D", Heard::disturbance},
        HeardCase{"DamagedOwnReply", own.substr(0, 9) + "9" + own.substr(10), Heard::disturbance},
        HeardCase{"EchoOfAnotherRequest", readRequestTo(7), Heard::disturbance},
        HeardCase{"TwoEchoes", readRequestTo(6) + readRequestTo(6), Heard::disturbance}));

// A line at one setting over the simulated regulators, asked at 50 ms.
ScanPlan planFor(std::vector<int> addresses) {
    ScanPlan plan;
    // With a single setting, a scan makes as many progress steps as there are addresses.
    plan.settings = {{9600, ParityCode::even, 1}};
    plan.addresses = std::move(addresses);
    plan.timeoutMs = 50;
    return plan;
}

// Keeps the regulators as a window's rows: a new one added, one found again updated.
class RecordingView : public ScanView {
public:
    void settingStarted(const LineSetting&) override {
        if (onSetting) onSetting(++settings);
    }
    void progress(int done, int) override { steps = done; }
    // The index is the regulator's row for the whole scan. An index equal to the number of rows
    // adds one, a smaller one must name the same address again, and a larger one fails.
    void found(std::size_t index, const FoundRegulator& regulator) override {
        ++answers;
        if (index == shown.size()) {
            shown.push_back(regulator);
        } else {
            // An ASSERT leaves this function when it fails, so the indexing below never goes past
            // the end; an EXPECT would carry on into it.
            ASSERT_LT(index, shown.size());
            EXPECT_EQ(shown[index].address, regulator.address);
            shown[index] = regulator;
        }
    }
    // The default -1 never stops. Otherwise the scan is asked to end once that many steps have
    // been reported.
    bool stopRequested() override { return stopAfterSteps >= 0 && steps >= stopAfterSteps; }

    int steps = 0;
    int settings = 0;
    // Counts each report, new or repeated, so it can be larger than the number of rows in shown.
    int answers = 0;
    int stopAfterSteps = -1;
    std::vector<FoundRegulator> shown;
    std::function<void(int)> onSetting;  // told the number of each setting as it starts
};

struct Scanned {
    ScanResult result;
    RecordingView view;
    // Requests for 0110. A number above that of the addresses polled means that some were asked
    // again.
    int modelRequests = 0;
};

Scanned scan(testing::SimulatedLine& line, const ScanPlan& plan,
             std::function<void(int)> onSetting = {}, int stopAfterSteps = -1) {
    model::CommSettings settings;
    // Gives the COM3 that the reopening test expects as the opened device.
    settings.port = 3;
    SerialScanLine scanLine(line.port(), settings, line.sharedFolder());
    Scanned s;
    // The hooks must be in place before runScan, which calls the view while it runs.
    s.view.onSetting = std::move(onSetting);
    s.view.stopAfterSteps = stopAfterSteps;
    // The wait comes from the simulated port's own line, so timeouts and delayed replies are
    // measured on one clock.
    s.result = runScan(plan, scanLine, s.view, line.port().line.waitOnLine());
    // The comparison adds 1 for a request to 0110 and 0 for another register.
    for (const std::string& asked : line.port().line.asked()) s.modelRequests += asked == "R0110";
    return s;
}

std::vector<int> addressesOf(const std::vector<FoundRegulator>& found) {
    std::vector<int> out;
    for (const FoundRegulator& r : found) out.push_back(r.address);
    return out;
}

// Both ends are included: range(4, 8) gives five addresses. A start above the end gives none.
std::vector<int> range(int from, int to) {
    std::vector<int> out;
    for (int a = from; a <= to; ++a) out.push_back(a);
    return out;
}

TEST(BusScanLine, ALateNeighbourIsListedAtItsOwnAddressAndNothingAtTheNext) {
    // Busy once: its first answer comes in address 6's window, the second try is on time.
    testing::SimulatedLine once({{DeviceModel::KAV40, 3, 5}});
    once.regulator(0).setFault(0x0110, sim::Fault::lateOnce);
    // 70 ms against a timeout of 50 ms: the reply comes about 20 ms after address 5 has been given
    // up.
    once.regulator(0).setDelay(0x0110, 70);
    Scanned s = scan(once, planFor(range(4, 8)));
    EXPECT_EQ(s.result.end, ScanEnd::finished);
    // The last false is the late mark. One late reply followed by a punctual one must not make the
    // regulator count as slow.
    EXPECT_EQ(s.result.regulators,
              (std::vector<FoundRegulator>{{5,
                                            DeviceModel::KAV40,
                                            std::uint16_t{3},
                                            {{9600, ParityCode::even, 1}},
                                            false}}));
    EXPECT_EQ(s.view.shown, s.result.regulators);
    EXPECT_TRUE(s.result.disturbed.empty());
    // Five addresses make five steps; asking address 5 again adds none.
    EXPECT_EQ(s.view.steps, 5);

    // Always slower than the timeout: found when asked again and waited for, and said so.
    testing::SimulatedLine slow({{DeviceModel::KAV40, 3, 5}});
    // The model register and the registers behind the options are all slowed, so the longer wait
    // is needed beyond the first request too.
    for (std::uint16_t reg : {0x0110, 0x0116, 0x0117, 0x0118, 0x0119}) {
        slow.regulator(0).setDelay(reg, 70);
    }
    s = scan(slow, planFor(range(4, 8)));
    ASSERT_EQ(addressesOf(s.result.regulators), std::vector<int>{5});
    EXPECT_EQ(s.result.regulators[0].model, DeviceModel::KAV40);
    EXPECT_EQ(s.result.regulators[0].options, std::uint16_t{3});
    EXPECT_TRUE(s.result.regulators[0].late);
    EXPECT_TRUE(s.result.disturbed.empty());
}

TEST(BusScanLine, ANoisyLineListsOnlyTheRegulatorThere) {
    testing::SimulatedLine line({{DeviceModel::KAV40, 0, 99}});
    line.addNoise(150);
    const Scanned s = scan(line, planFor(range(1, 99)));
    EXPECT_EQ(s.result.end, ScanEnd::finished);
    EXPECT_EQ(addressesOf(s.result.regulators), std::vector<int>{99});
    EXPECT_EQ(s.result.regulators[0].model, DeviceModel::KAV40);
    // The noise was met and asked through again: more model requests than addresses.
    EXPECT_GT(s.modelRequests, 99);
    // Noise may leave other addresses unchecked, so their number is not fixed. What must hold is
    // that an address is not both listed and named as disturbed.
    for (const ScanSpot& spot : s.result.disturbed) EXPECT_NE(spot.address, 99);

    // Noise in every window of an empty line: nothing is listed, every address is named as
    // not checked.
    testing::SimulatedLine loud;
    loud.addNoise(5);
    const Scanned l = scan(loud, planFor({2, 3, 4}));
    EXPECT_TRUE(l.result.regulators.empty());
    EXPECT_EQ(l.result.disturbed, (std::vector<ScanSpot>{{2, {9600, ParityCode::even, 1}},
                                                         {3, {9600, ParityCode::even, 1}},
                                                         {4, {9600, ParityCode::even, 1}}}));
    // Three addresses with two tries each: a second disturbed try ends the asking.
    EXPECT_EQ(l.modelRequests, 6);
}

TEST(BusScanLine, TwoDevicesAtOneAddressAreNamedNotListed) {
    // Heard twice within the exchange on both tries.
    testing::SimulatedLine line({{DeviceModel::KAV40, 0, 4}, {DeviceModel::KAV40, 0, 6}});
    // The regulator at 4 sends its answer twice, which on the line sounds like two devices sharing
    // the address. The one at 6 answers normally and must still be listed.
    line.regulator(0).setFault(0x0110, sim::Fault::duplicate);
    line.regulator(0).setDuplicate(0x0110, 10);
    const Scanned s = scan(line, planFor(range(3, 7)));
    EXPECT_EQ(addressesOf(s.result.regulators), std::vector<int>{6});
    // The true marks the spot as doubled, which disturbedNote reports in a line of its own, apart
    // from noise.
    EXPECT_EQ(s.result.disturbed,
              (std::vector<ScanSpot>{{4, {9600, ParityCode::even, 1}, true}}));
}

TEST(BusScanLine, ARefusalIsARegulatorThere) {
    // The KAV30 has no register 0110 and refuses it; the KAV40 refuses both model requests.
    testing::SimulatedLine line({{DeviceModel::KAV30, 1, 2}, {DeviceModel::KAV40, 0, 4}});
    // Refusing 0110 alone would lead on to 0119, as with the KAV30. With both refused no model can
    // be told, and the address is listed with an empty one.
    line.regulator(1).setFault(0x0110, sim::Fault::errorReply);
    line.regulator(1).setFault(0x0119, sim::Fault::errorReply);
    const Scanned s = scan(line, planFor(range(1, 5)));
    ASSERT_EQ(addressesOf(s.result.regulators), (std::vector<int>{2, 4}));
    EXPECT_EQ(s.result.regulators[0].model, DeviceModel::KAV30);
    EXPECT_EQ(s.result.regulators[0].options, std::uint16_t{1});
    EXPECT_FALSE(s.result.regulators[1].model.has_value());
    EXPECT_TRUE(s.result.disturbed.empty());
    // Five addresses, five model requests: a refusal is a complete answer and is not asked again.
    EXPECT_EQ(s.modelRequests, 5);
}

TEST(BusScanLine, BehindAnEchoingAdapterOnlyTheRegulatorsThereAreListed) {
    testing::SimulatedLine line({{DeviceModel::KAV40, 9, 3}, {DeviceModel::KAV30E, 1, 6}});
    line.echoRequests();
    const Scanned s = scan(line, planFor(range(1, 8)));
    EXPECT_EQ(s.result.end, ScanEnd::finished);
    ASSERT_EQ(addressesOf(s.result.regulators), (std::vector<int>{3, 6}));
    EXPECT_EQ(s.result.regulators[0].options, std::uint16_t{9});
    EXPECT_EQ(s.result.regulators[1].model, DeviceModel::KAV30E);
    EXPECT_TRUE(s.result.disturbed.empty());
    // Eight addresses, eight model requests: at an empty address the echo alone counts as silence,
    // so no second try is spent there.
    EXPECT_EQ(s.modelRequests, 8);
}

ScanPlan twoSettings() {
    // Six addresses at two settings, twelve steps for a full scan. The change of setting is what
    // makes the scan open the port again.
    ScanPlan plan = planFor(range(1, 6));
    plan.settings.push_back({19200, ParityCode::none, 2});
    return plan;
}

TEST(BusScanLine, ALostLineEndsTheScanAsLostAndNothingElseIsOpened) {
    // Mid-way through the first setting: the regulator found before stays, the rest is not
    // taken for silence.
    testing::SimulatedLine during({{DeviceModel::KAV40, 0, 2}});
    // The drop falls after address 2 has answered and before the first setting's six steps are
    // done.
    during.port().dropLine(ScriptedLink::start + ScriptedLink::Ms(300));
    Scanned s = scan(during, twoSettings());
    EXPECT_EQ(s.result.end, ScanEnd::lineLost);
    // The port did open at the start, so this stays opened; the loss shows in the end value alone.
    EXPECT_EQ(s.result.portResult, link::PortOpenResult::opened);
    EXPECT_EQ(addressesOf(s.result.regulators), std::vector<int>{2});
    EXPECT_LT(s.view.steps, 6);
    EXPECT_EQ(during.port().reopens, 0);
    EXPECT_FALSE(during.port().isOpen());

    // Gone when the next setting wants it (its COM link removed): lost, not the end of a
    // scan, and nothing but the device first opened is tried.
    testing::SimulatedLine gone({{DeviceModel::KAV40, 0, 2}});
    s = scan(gone, twoSettings(), [&gone](int setting) {
        // Runs when the second setting is announced, before the port is opened for it, so the
        // first setting is scanned undisturbed and the failure meets the reopening.
        if (setting == 2) gone.port().openResult = link::PortOpenResult::missing;
    });
    EXPECT_EQ(s.result.end, ScanEnd::lineLost);
    EXPECT_EQ(s.result.portResult, link::PortOpenResult::missing);
    EXPECT_EQ(addressesOf(s.result.regulators), std::vector<int>{2});
    // All six steps of the first setting and none of the second.
    EXPECT_EQ(s.view.steps, 6);
    // The first opening and the failed second attempt both count here; only the latter is a
    // reopening.
    EXPECT_EQ(gone.port().opens, 2);
    EXPECT_EQ(gone.port().reopens, 1);

    // Still there: the second setting is the same device opened again at its own setting.
    testing::SimulatedLine kept({{DeviceModel::KAV40, 0, 2}});
    s = scan(kept, twoSettings());
    EXPECT_EQ(s.result.end, ScanEnd::finished);
    ASSERT_EQ(addressesOf(s.result.regulators), std::vector<int>{2});
    // The regulator answers at both settings but stays one row, whose lines hold them in scan
    // order.
    EXPECT_EQ(s.result.regulators[0].lines, twoSettings().settings);
    EXPECT_EQ(kept.port().reopens, 1);
    EXPECT_EQ(kept.port().openedDevice, "COM3");
    EXPECT_EQ(kept.port().openedSettings.baudRate, 19200);
}

// A KAV40 at 3 that answers at every setting and a KAV30E at 7 only at 19200 ODD 1.
ScanPlan everySetting() {
    ScanPlan plan = planFor(range(3, 7));
    plan.settings.clear();
    // Two speeds, three parities and two stop bit counts make twelve settings. The nesting fixes
    // their order, and 19200 ODD 1 lands at index 10.
    for (int speed : {9600, 19200}) {
        for (int parity : {ParityCode::even, ParityCode::none, ParityCode::odd}) {
            for (int stop : {1, 2}) plan.settings.push_back({speed, parity, stop});
        }
    }
    return plan;
}

testing::SimulatedLine kav40AndKav30e() {
    return testing::SimulatedLine{
        {{DeviceModel::KAV40, 15, 3},
         {DeviceModel::KAV30E, 1, 7, LineSetting{19200, ParityCode::odd, 1}}}};
}

TEST(BusScanRegulators, ARegulatorAnsweringAtManySettingsIsOneWithAllItsSettings) {
    testing::SimulatedLine line = kav40AndKav30e();
    const ScanPlan plan = everySetting();
    const Scanned s = scan(line, plan);
    EXPECT_EQ(s.result.end, ScanEnd::finished);
    EXPECT_EQ(s.result.regulators,
              (std::vector<FoundRegulator>{
                  {3, DeviceModel::KAV40, std::uint16_t{15}, plan.settings, false},
                  {7, DeviceModel::KAV30E, std::uint16_t{1}, {{19200, ParityCode::odd, 1}}, false}}));
    // Twelve answers from the KAV40, one per setting, and one from the KAV30E.
    EXPECT_EQ(s.view.answers, 13);  // each answer was told, the rows stay two
    EXPECT_EQ(s.view.shown, s.result.regulators);
    EXPECT_EQ(scanEndText(s.result), "検索終了: 2台見つかりました");
}

TEST(BusScanRegulators, AScanStoppedEarlyCountsRegulators) {
    // The KAV30E's setting second: stopped at the third setting's first address, the KAV40
    // has answered three times and the KAV30E once.
    testing::SimulatedLine line = kav40AndKav30e();
    ScanPlan plan = everySetting();
    // Moves index 9 to the front, so 19200 ODD 1 goes from 10 to 1. The ASSERT below guards this,
    // since a changed order in everySetting would shift the answers counted.
    std::rotate(plan.settings.begin(), plan.settings.begin() + 9, plan.settings.end());
    ASSERT_EQ(plan.settings[1], (LineSetting{19200, ParityCode::odd, 1}));
    // Addresses 3 to 7 make five steps per setting, so eleven steps are two whole settings and
    // address 3 of the third.
    const Scanned s = scan(line, plan, {}, 11);
    EXPECT_EQ(s.result.end, ScanEnd::stopped);
    EXPECT_EQ(s.view.answers, 4);
    ASSERT_EQ(addressesOf(s.result.regulators), (std::vector<int>{3, 7}));
    // Only the three settings reached before the stop are listed, although the KAV40 would answer
    // at the others too.
    EXPECT_EQ(s.result.regulators[0].lines,
              (std::vector<LineSetting>(plan.settings.begin(), plan.settings.begin() + 3)));
    EXPECT_EQ(scanEndText(s.result), "検索を停止しました: 2台見つかりました");
}

TEST(ScanNotes, WhatTheEndOfAScanAdds) {
    EXPECT_EQ(disturbedNote({}), "");
    std::vector<ScanSpot> spots;
    for (int a : {7, 3, 12, 40, 41, 42, 43, 44, 45, 46}) spots.push_back({a, {}});
    // Eleven spots but ten addresses, since 7 is counted once. They are sorted, the first eight
    // are named, and 45 and 46 become the "2 more" at the end.
    spots.push_back({7, {19200, ParityCode::none, 2}});  // one address at two settings
    EXPECT_EQ(disturbedNote(spots),
              "回線にﾉｲｽﾞがあります (確認できなかったｱﾄﾞﾚｽ: 3, 7, 12, 40, 41, 42, 43, 44 ほか 2 個)");
    // A doubled spot is taken out of the noise list and its line comes first, even though 9 sorts
    // after 2.
    EXPECT_EQ(disturbedNote({{9, {}, true}, {2, {}, false}}),
              "ｱﾄﾞﾚｽ 9 に複数の機器が応答している可能性があります\n"
              "回線にﾉｲｽﾞがあります (確認できなかったｱﾄﾞﾚｽ: 2)");

    std::vector<FoundRegulator> hits{{5, DeviceModel::KAV40, std::uint16_t{0}, {{}}, true},
                                     {6, DeviceModel::KAV40, std::uint16_t{0}, {{}}, false}};
    EXPECT_EQ(lateNote(hits), "ｱﾄﾞﾚｽ 5 は応答が遅れています: ﾀｲﾑｱｳﾄを長くしてください");
    // With nobody late the note is empty, so the end of the scan has nothing to add.
    hits[0].late = false;
    EXPECT_EQ(lateNote(hits), "");

    const link::PortLocation com3{"COM3", "/srv/ports/com3", "/dev/ttyUSB0", "/srv/ports/com3", ""};
    ScanResult lost;
    lost.end = ScanEnd::lineLost;
    // Regulators found before the loss still count: the two rows give the number in each of the
    // texts below.
    lost.regulators = hits;
    EXPECT_EQ(lineLostDetail(lost, com3),
              "COM3 (/dev/ttyUSB0) の回線が検索の途中で切れました。\n検索を中止しました: 2台見つかりました");
    // A failed result of opening changes the first sentence from a line cut during the scan to a
    // device that could not be reopened; the count after it stays the same.
    lost.portResult = link::PortOpenResult::missing;
    EXPECT_EQ(lineLostDetail(lost, com3),
              "COM3 (/dev/ttyUSB0) を同じ機器で開き直せませんでした (ﾃﾞﾊﾞｲｽがなくなったか、"
              "ﾘﾝｸが別の機器を指しています)。\n検索を中止しました: 2台見つかりました");
    lost.portResult = link::PortOpenResult::inUse;
    // A port opened by its device path has no COM name, so the path stands alone with no second
    // name in brackets.
    EXPECT_EQ(lineLostDetail(lost, link::locateDevice("/dev/ttyS4")),
              "/dev/ttyS4 を開き直せませんでした (ポートが利用できません)。\n"
              "検索を中止しました: 2台見つかりました");
}

}  // namespace
}  // namespace kav::ports

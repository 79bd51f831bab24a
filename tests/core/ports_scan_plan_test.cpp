/*
 * Follows a bus scan from its plan to the use of what it found. planScan puts line settings and
 * addresses in order, runScan tries the addresses under one setting after another, and the scan
 * choice functions turn a found regulator into communication settings and table cells. One
 * scripted object plays both the line and the view and writes line changes, steps, finds and waits
 * into a single list, so the tests compare their order and not just their number. The wait
 * function is passed in as well, so no test sleeps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ports/bus_scan.h"
#include "ports/scan_choice.h"
#include "ports/scan_plan.h"
#include "support/scripted_link.h"

namespace kav::ports {
namespace {

using model::ParityCode;

// Settings are compared by their describe() text, so a failed comparison prints readable entries
// such as "9600 even 1".
std::vector<std::string> names(const std::vector<LineSetting>& settings) {
    std::vector<std::string> out;
    for (const LineSetting& s : settings) out.push_back(describe(s));
    return out;
}

// A raw TCP line cannot be set from here: its addresses are scanned once, at the setting that
// stands for the server's.
TEST(ScanPlan, ALineFixedByTheServerScansTheAddressesOnly) {
    model::CommSettings current;
    current.baudRate = 19200;
    current.parity = 1;
    current.stopBits = 2;
    current.deviceAddress = 7;
    // The last argument says that the server fixes the line. The twelve combinations shrink to the
    // current setting alone, while the address list stays what an ordinary plan gives.
    const ScanPlan plan = planScan(ScanRequest{}, current, true);
    EXPECT_EQ(names(plan.settings), names({lineSettingOf(current)}));
    EXPECT_EQ(plan.addresses, planScan(ScanRequest{}, current).addresses);
    EXPECT_EQ(planScan(ScanRequest{}, current, false).settings.size(), 12u);
}

TEST(ScanPlan, CurrentSettingAndAddressComeFirstThenTheRequestOrder) {
    model::CommSettings current;
    current.baudRate = 19200;
    current.parity = 0;  // taken as odd
    current.stopBits = 1;
    current.deviceAddress = 7;
    ScanRequest request;
    // The order nests speed, then parity, then stop bits. The current setting, with parity 0 read
    // as odd, moves to the front and is left out of its usual place: "19200 none 2" is followed
    // directly by "19200 odd 2", which keeps the count at 2 x 3 x 2 = 12.
    const ScanPlan plan = planScan(request, current);
    ASSERT_EQ(plan.settings.size(), 12u);
    EXPECT_EQ(
        names(plan.settings),
        (std::vector<std::string>{"19200 odd 1", "9600 even 1", "9600 even 2", "9600 none 1",
                                  "9600 none 2", "9600 odd 1", "9600 odd 2", "19200 even 1",
                                  "19200 even 2", "19200 none 1", "19200 none 2", "19200 odd 2"}));
    // Address 7 is moved and not repeated, so the list still has 99 entries and goes on with 1, 2,
    // 3.
    ASSERT_EQ(plan.addresses.size(), 99u);
    EXPECT_EQ(std::vector<int>(plan.addresses.begin(), plan.addresses.begin() + 4),
              (std::vector<int>{7, 1, 2, 3}));
    EXPECT_EQ(plan.addresses.back(), 99);
    EXPECT_EQ(plan.steps(), 12 * 99);

    // Current setting or address outside the request: the request's own order.
    request.speeds = {9600};
    request.parities = {ParityCode::none, ParityCode::even};
    request.stopBits = {2};
    request.addresses = {3, 1};
    // Neither 19200 odd 1 nor address 7 is in this request, so neither is added. The parities keep
    // the order none, even and the addresses 3, 1 as they were given, without sorting.
    const ScanPlan narrow = planScan(request, current);
    EXPECT_EQ(names(narrow.settings), (std::vector<std::string>{"9600 none 2", "9600 even 2"}));
    EXPECT_EQ(narrow.addresses, (std::vector<int>{3, 1}));
}

// One scripted line for every setting; the waits are recorded where they fall among requests.
class ScriptedScan : public ScanLine, public ScanView {
public:
    // Hands out the same link for each setting and keeps ownership of it. Counting opens against
    // closes lets the tests see that a line is closed again however the scan ends.
    link::Link* open(const LineSetting&, int, link::PortOpenResult& result) override {
        result = link::PortOpenResult::opened;
        ++opens;
        return &link;
    }
    void close() override { ++closes; }
    void settingStarted(const LineSetting& s) override { events.push_back("line " + describe(s)); }
    void progress(int done, int steps) override {
        events.push_back("step " + std::to_string(done) + "/" + std::to_string(steps));
    }
    void found(std::size_t index, const FoundRegulator& regulator) override {
        events.push_back("found " + std::to_string(regulator.address) + " as " +
                         std::to_string(index));
    }
    // A negative limit means that the scan is never asked to stop. Otherwise the answer turns true
    // once that many steps have been reported.
    bool stopRequested() override { return stopAfterSteps >= 0 && stepsSeen() >= stopAfterSteps; }

    int stepsSeen() const {
        int n = 0;
        // rfind at position 0 is a prefix test, and its bool adds 0 or 1 to the count.
        for (const std::string& e : events) n += e.rfind("step", 0) == 0;
        return n;
    }
    // Records the wait instead of sleeping, together with the number of requests sent so far,
    // which shows where the pause fell. The returned function captures this, so the object must
    // outlive the scan.
    ScanWait recordWait() {
        return [this](std::chrono::milliseconds ms) {
            events.push_back("wait " + std::to_string(ms.count()) + " after " +
                             std::to_string(link.requests.size()));
        };
    }

    testing::ScriptedLink link;
    std::vector<std::string> events;
    int opens = 0, closes = 0, stopAfterSteps = -1;
};

TEST(BusScan, OnlyReadsAndRestsAfterEveryAnsweredAddress) {
    ScriptedScan scan;
    // Every address answers as a KAV40 with all four options.
    scan.link.answerRead("0110", 40);
    // With 0110 answering 40, these three at 1 and 0119 at 6 give the option value 15, all four
    // option bits set. That makes five requests for each answered address.
    for (const char* reg : {"0116", "0117", "0118"}) scan.link.answerRead(reg, 1);
    scan.link.answerRead("0119", 6);
    ScanPlan plan;
    plan.settings = {{9600, ParityCode::even, 1}, {19200, ParityCode::none, 2}};
    plan.addresses = {1, 2};
    const ScanResult result = runScan(plan, scan, scan, scan.recordWait());

    EXPECT_EQ(result.end, ScanEnd::finished);
    // Two regulators, each with both settings: found again, a regulator is not counted again.
    const std::vector<LineSetting> both = plan.settings;
    // Under the second setting the same address is merged into its existing entry: the entry gains
    // a line setting and found() reports the old index again, 0 for address 1.
    EXPECT_EQ(result.regulators,
              (std::vector<FoundRegulator>{
                  {1, model::DeviceModel::KAV40, std::uint16_t{15}, both, false},
                  {2, model::DeviceModel::KAV40, std::uint16_t{15}, both, false}}));
    for (const std::string& asked : scan.link.asked()) EXPECT_EQ(asked[0], 'R') << asked;
    // A rest is taken just before the next step, not right after the find. The one owed to address
    // 2 therefore comes after the line has changed to 19200 and after 10 requests, and no rest
    // follows the last address.
    EXPECT_EQ(scan.events,
              (std::vector<std::string>{"line 9600 even 1", "step 1/4", "found 1 as 0",
                                        "wait 100 after 5", "step 2/4", "found 2 as 1",
                                        "line 19200 none 2", "wait 100 after 10", "step 3/4",
                                        "found 1 as 0", "wait 100 after 15", "step 4/4",
                                        "found 2 as 1"}));
    EXPECT_EQ(scan.opens, 2);
    EXPECT_EQ(scan.closes, 2);
}

TEST(BusScan, SilentAddressesCostOneRequestAndNoRest) {
    ScriptedScan scan;  // nothing answers
    ScanPlan plan;
    plan.settings = {{9600, ParityCode::even, 1}};
    plan.addresses = {4, 5, 6};
    const ScanResult result = runScan(plan, scan, scan, scan.recordWait());
    EXPECT_TRUE(result.regulators.empty());
    // Silence on 0110 ends the matter for an address. Asking further registers would cost a
    // timeout for each one at every unused address.
    EXPECT_EQ(scan.link.asked(), (std::vector<std::string>{"R0110", "R0110", "R0110"}));
    for (const std::string& e : scan.events) EXPECT_EQ(e.rfind("wait", 0), std::string::npos);

    // A reply that is not normal is someone there: 0119 is asked as the read sequence does.
    ScriptedScan kav30;
    // An error reply proves that a device is present, so the scan goes on to 0119, whose value
    // identifies a KAV30 here, and then to 0102, where 12 yields option value 1.
    kav30.link.answerError("0110");
    kav30.link.answerRead("0119", 0x3330);
    kav30.link.answerRead("0102", 12);
    plan.addresses = {4};
    const ScanResult found = runScan(plan, kav30, kav30, kav30.recordWait());
    EXPECT_EQ(kav30.link.asked(), (std::vector<std::string>{"R0110", "R0119", "R0102"}));
    ASSERT_EQ(found.regulators.size(), 1u);
    EXPECT_EQ(found.regulators[0].model, model::DeviceModel::KAV30);
    EXPECT_EQ(found.regulators[0].options, std::uint16_t{1});
}

TEST(BusScan, StopsAtFirstOrWhenAskedAndClosesTheLine) {
    ScriptedScan first;
    first.link.answerRead("0110", 12);  // an unknown model still counts as found
    ScanPlan plan;
    plan.settings = {{9600, ParityCode::even, 1}, {9600, ParityCode::odd, 1}};
    plan.addresses = {1, 2, 3};
    plan.stopAtFirst = true;
    const ScanResult r = runScan(plan, first, first, first.recordWait());
    EXPECT_EQ(r.end, ScanEnd::firstFound);
    ASSERT_EQ(r.regulators.size(), 1u);
    EXPECT_FALSE(r.regulators[0].model.has_value());
    EXPECT_FALSE(r.regulators[0].options.has_value());
    // Leaving in the middle of the plan must still close the line that was open.
    EXPECT_EQ(first.closes, first.opens);

    ScriptedScan stopped;
    // Nothing answers here, so each step is one request: two steps counted, two requests sent, and
    // the third address is not asked.
    stopped.stopAfterSteps = 2;
    plan.stopAtFirst = false;
    const ScanResult s = runScan(plan, stopped, stopped, stopped.recordWait());
    EXPECT_EQ(s.end, ScanEnd::stopped);
    EXPECT_EQ(stopped.link.requests.size(), 2u);
    EXPECT_EQ(stopped.closes, stopped.opens);
}

}  // namespace
}  // namespace kav::ports

namespace kav::ports {
namespace {

TEST(ScanChoice, AFoundRowBecomesTheCommunicationSettings) {
    model::CommSettings settings;
    // The scan result carries no timeout, so this value must come through the choice unchanged.
    settings.timeoutMs = 200;
    // Found first at 19200 NON 2: that is the setting taken.
    const FoundRegulator found{42,
                               model::DeviceModel::KAV30E,
                               std::uint16_t{1},
                               {{19200, model::ParityCode::none, 2},
                                {9600, model::ParityCode::odd, 1},
                                {19200, model::ParityCode::even, 2}}};
    // COM15 is stored as port 3 with the +12 flag, since 3 + 12 = 15.
    useFoundRegulator(found, 15, settings);
    EXPECT_EQ(settings.comNumber(), 15);
    EXPECT_EQ(settings.port, 3);
    EXPECT_EQ(settings.baudRate, 19200);
    EXPECT_EQ(settings.parity, model::ParityCode::none);
    EXPECT_EQ(settings.stopBits, 2);
    EXPECT_EQ(settings.deviceAddress, 42);
    EXPECT_EQ(settings.timeoutMs, 200);
    // COM12 needs no offset, so the flag left by the call above has to be cleared; otherwise the
    // settings would mean COM24.
    useFoundRegulator(found, 12, settings);
    EXPECT_EQ(settings.port, 12);
    EXPECT_EQ(settings.portPlus12, 0);

    using Row = std::array<std::string, scanColumns>;
    // The first line setting fills the speed, parity and stop bit columns, and the others are
    // joined in the last column, which shows "-" when there are none.
    EXPECT_EQ(scanRowTexts(found), (Row{"42", "KAV30E", "1  出力電流検出機能 ON", "19200", "NON",
                                        "2", "9600 ODD 1, 19200 EVEN 2"}));
    // 9 is 8 + 1, so the first and fourth options are ON. The inner braces make one default line
    // setting, shown as 9600 EVEN 1.
    EXPECT_EQ(scanRowTexts({7, model::DeviceModel::KAV40, std::uint16_t{9}, {{}}}),
              (Row{"7", "KAV40", "9  アナログ補助入力 ON, 警報出力２ OFF, ディジタル制御出力 OFF, アナログ出力 ON",
                   "9600", "EVEN", "1", "-"}));
    // Options are named only for a known model that answered the query.
    EXPECT_EQ(scanRowTexts({5, std::nullopt, std::nullopt, {{}}}),
              (Row{"5", "不明", "-", "9600", "EVEN", "1", "-"}));
    EXPECT_EQ(scanRowTexts({5, model::DeviceModel::KAV30, std::nullopt, {{}}})[2], "-");
}

}  // namespace
}  // namespace kav::ports

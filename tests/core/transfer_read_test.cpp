/*
 * Checks reading a whole parameter set from the device. The read identifies the model through 0110
 * and, failing an answer there, 0119; it then asks for the options, and these decide which rows of
 * the model's table are requested and which only cost a wait. Parameterized tests compare the
 * complete request order, log numbering, waits and progress for each model, and others cover
 * failing rows, failing option registers and devices that cannot be identified. The last test runs
 * reads and writes on the link's simulated clock to check the spacing of requests.
 */
#include <gtest/gtest.h>

#include "transfer/read_sequence.h"
#include "transfer/write_sequence.h"
#include "transfer_fixture.h"

namespace kav::transfer::testing {
namespace {

using model::DeviceModel;

const std::vector<std::string> kav40AllRows = {
    "R0120", "R0122", "R0123", "R0124", "R0125", "R0126", "R0127", "R0128", "R0129",
    "R012A", "R012B", "R011F", "R012C", "R012D", "R012E", "R012F", "R0130", "R0131",
    "R0132", "R0133", "R0134", "R0135", "R0136", "R0137", "R0138", "R013D", "R013F"};
// Without options six of the 27 rows drop out: 0128, 0129 and 0135 to 0138. The order of the
// others stays the same.
const std::vector<std::string> kav40PlainRows = {
    "R0120", "R0122", "R0123", "R0124", "R0125", "R0126", "R0127",
    "R012A", "R012B", "R011F", "R012C", "R012D", "R012E", "R012F",
    "R0130", "R0131", "R0132", "R0133", "R0134", "R013D", "R013F"};
// With detection present a KAV30 has all 13 rows of its table read.
const std::vector<std::string> kav30DetectRows = {"R0120", "R0123", "R0124", "R0125", "R0127",
                                                  "R012A", "R012B", "R011F", "R012C", "R012E",
                                                  "R012F", "R013D", "R013F"};
// These are 9 of the KAV30E's 15 rows; the other six are passed over when detection is missing.
const std::vector<std::string> kav30EPlainRows = {"R0120", "R0128", "R0129", "R012A", "R012B",
                                                  "R011F", "R012C", "R012D", "R013F"};

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct ReadCase {
    const char* name;
    bool kav40;
    std::uint16_t options;         // KAV40 option word, or 1/0 for current detection
    std::int16_t modelCharacters;  // KAV30 family only
    DeviceModel expectedModel;
    // The whole conversation in order, identification and option query included, so an extra,
    // missing or repeated request fails the comparison.
    std::vector<std::string> expectedAsked;
    // The option query numbers its lines from 1 on its own, while the main count carries on where
    // it stood. A KAV40 therefore gives 1 for 0110, then 1, 3, 5, 7 for its options, then rows
    // from 3. A KAV30 has used 1 and 3 for 0110 and 0119, so its rows start at 5.
    std::vector<int> expectedLines;
    int expectedCount;
    int tableRows;  // rows before the terminator; those not read wait 100 ms each
    // Progress added for each table row, including those passed over: 27 rows of 4 end at 108, and
    // 15 rows of 8 end at 120.
    int step;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadSequence : public TransferFixture, public ::testing::WithParamInterface<ReadCase> {};

// Each case scripts one device and expects the read to follow that device and not the model
// selected beforehand. Every row asked here gets a normal reply, so the result equals the number
// of rows requested.
TEST_P(ReadSequence, WalksTheIdentifiedModelsRowsInOrder) {
    const ReadCase& c = GetParam();
    if (c.kav40) {
        kav40Device(c.options);
    } else {
        kav30FamilyDevice(c.modelCharacters, c.options != 0);
    }
    currentModel =
        c.kav40 ? DeviceModel::KAV30 : DeviceModel::KAV40;  // the read adopts the device's

    TransferContext ctx = context();
    const int result = readAllParameters(ctx, view, recordingWait()).count();

    EXPECT_EQ(result, c.expectedCount);
    EXPECT_EQ(currentModel, c.expectedModel);
    EXPECT_EQ(link.asked(), c.expectedAsked);
    EXPECT_EQ(sentLineNumbers(), c.expectedLines);
    // Only the rows passed over wait, and the first row after a probe of 0102 that got nothing;
    // each row read after a reply keeps the device's 100 ms after it by listening on the line.
    const int afterSilence = !c.kav40 && c.options == 0 ? 1 : 0;
    EXPECT_EQ(waitsMs, std::vector<long>(c.tableRows - c.expectedCount + afterSilence, 100));
    EXPECT_GE(link.shortestGapBeforeLast(c.expectedCount), std::chrono::milliseconds(100));
    EXPECT_EQ(view.positions, steps(c.step, c.tableRows));
    const std::string name(model::modelName(c.expectedModel));
    // The first text comes before the model is known; the second, with the model's name, only once
    // the device has been identified.
    EXPECT_EQ(view.texts,
              (std::vector<std::string>{"ﾊﾟﾗﾒｰﾀ読出し中.......", name + " ﾊﾟﾗﾒｰﾀ読出し中......."}));
    EXPECT_TRUE(view.boxes.empty());
    // A KAV40 reports its options as a bit word, the KAV30 family as a single detection flag, and
    // each is stored in its own field.
    if (c.kav40) {
        EXPECT_EQ(values.optionFlags, c.options);
    } else {
        EXPECT_EQ(values.currentDetectOption, c.options);
    }
}

// In the KAV30E case 15 table rows less 9 read leave six waits, and the silent 0102 probe adds
// one, so seven waits of 100 ms are expected. The KAV40 without options has no silent probe and
// expects 27 - 21 = 6.
INSTANTIATE_TEST_SUITE_P(
    Models, ReadSequence,
    ::testing::Values(ReadCase{"Kav40AllOptions", true, 15, 0, DeviceModel::KAV40,
                               join({"R0110", "R0116", "R0117", "R0118", "R0119"}, kav40AllRows),
                               concat({{1}, {1, 3, 5, 7}, oddFrom(3, 27)}), 27, 27, 4},
                      ReadCase{"Kav40NoOptions", true, 0, 0, DeviceModel::KAV40,
                               join({"R0110", "R0116", "R0117", "R0118", "R0119"}, kav40PlainRows),
                               concat({{1}, {1, 3, 5, 7}, oddFrom(3, 21)}), 21, 27, 4},
                      ReadCase{"Kav30WithDetection", false, 1, 0x3330, DeviceModel::KAV30,
                               join({"R0110", "R0119", "R0102"}, kav30DetectRows),
                               concat({{1, 3}, {1}, oddFrom(5, 13)}), 13, 13, 8},
                      ReadCase{"Kav30EWithoutDetection", false, 0, 0x3045, DeviceModel::KAV30E,
                               join({"R0110", "R0119", "R0102"}, kav30EPlainRows),
                               concat({{1, 3}, {1}, oddFrom(5, 9)}), 9, 15, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// Of 27 rows one gets an error reply and one no reply, which leaves a count of 25. A failed row
// keeps the field's earlier value, is asked for only once and does not stop the rows after it.
TEST_F(TransferFixture, ReadStoresNormalRepliesAndCountsFailedRowsOutWithoutRetry) {
    kav40Device(15);
    link.answerRead("012E", -3);
    link.answerRead("0133", 555);
    link.answerError("0124");
    link.noReply("0125");
    // Starting from defaults makes a stored 0 distinguishable from a field that was never written.
    // The two alarm fields are set afterwards, as the reset would overwrite them.
    model::resetToDefaults(values, DeviceModel::KAV40);
    values.currentFaultAlarm = 2;   // must survive the error reply
    values.hardwareFaultAlarm = 1;  // and the missing one

    TransferContext ctx = context();
    EXPECT_EQ(readAllParameters(ctx, view, recordingWait()).count(), 25);

    EXPECT_EQ(values.currentLimiter, -3);
    EXPECT_EQ(values.startupLimiter, 555);
    EXPECT_EQ(values.gradientUpperLimit, 0);  // read normally as 0, default 1000 replaced
    EXPECT_EQ(values.currentFaultAlarm, 2);
    EXPECT_EQ(values.hardwareFaultAlarm, 1);
    const auto asked = link.asked();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "R0124"), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "R0125"), 1);
    // Progress moves for the failed rows as well, so it still reaches the end of the table.
    EXPECT_EQ(view.positions.size(), 27u);
    // No reply to listen after: only the row after 0125 waits its 100 ms whole.
    EXPECT_EQ(waitsMs, std::vector<long>{100});
}

// Register 0133, which fills startupLimiter, is not among the KAV30E's rows, and the option word
// belongs to the KAV40. Reading the other model must leave both as they were while changing the
// model and the detection flag.
TEST_F(TransferFixture, ReadOfAKav30EIntoAKav40SetLeavesTheKav40OnlyFields) {
    kav30FamilyDevice(0x3045, true);
    model::resetToDefaults(values, DeviceModel::KAV40);
    values.startupLimiter = 321;
    values.optionFlags = 15;

    TransferContext ctx = context();
    EXPECT_EQ(readAllParameters(ctx, view, recordingWait()).count(), 15);
    EXPECT_EQ(currentModel, DeviceModel::KAV30E);
    EXPECT_EQ(values.startupLimiter, 321);
    EXPECT_EQ(values.optionFlags, 15);
    EXPECT_EQ(values.currentDetectOption, 1);
}

// One unanswered option register discards the whole option word: 0116 has already reported its
// option, yet the flags end as 0 and only the 21 rows that need no option are read.
TEST_F(TransferFixture, KavFortyWithAFailingOptionRegisterReadsWithoutOptionRows) {
    kav40Device(15);
    link.noReply("0117");
    values.optionFlags = 15;

    TransferContext ctx = context();
    const TransferResult result = readAllParameters(ctx, view, recordingWait());
    const TransferTally& tally = result.tally;
    EXPECT_EQ(result.count(), 21);
    // No row failed, so the missing option answer alone makes the result incomplete.
    EXPECT_FALSE(result.complete());
    EXPECT_EQ(values.optionFlags, 0);
    const auto asked = link.asked();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "R0118"), 0);  // query stops at 0117
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "R0135"), 0);
    // The set holds "no options" without the device having said so.
    EXPECT_TRUE(tally.optionsUnanswered);
    EXPECT_EQ(tally.rowsFailed(), 0);

    // A 0 from 0117 means that this option is absent, but it is an answer, so the same context now
    // gives a complete read.
    link.answerRead("0117", 0);
    const TransferResult answered = readAllParameters(ctx, view, recordingWait());
    EXPECT_FALSE(answered.tally.optionsUnanswered);
    EXPECT_TRUE(answered.complete());
}

struct ReadRefusal {
    const char* name;
    bool portOpen;
    // A plain function pointer, so the case lambdas cannot capture and get the link as their
    // argument.
    void (*script)(kav::testing::ScriptedLink&);
    // -1 is kept for a closed port; a device that cannot be identified gives 0.
    int expectedResult;
    std::vector<std::string> expectedAsked;
    std::vector<std::string> expectedBoxes;
    std::vector<std::string> expectedTexts;
};
void PrintTo(const ReadRefusal& c, std::ostream* os) { *os << c.name; }

class ReadRefused : public TransferFixture, public ::testing::WithParamInterface<ReadRefusal> {};

// A refusal must come before anything is stored. The set and the model are given recognisable
// contents first and compared as a whole afterwards; empty waits and positions show that the row
// loop was never entered.
TEST_P(ReadRefused, ChangesNothing) {
    const ReadRefusal& c = GetParam();
    link.open = c.portOpen;
    c.script(link);
    values.keyLock = 1;
    values.optionFlags = 5;
    const model::ParameterValues before = values;
    currentModel = DeviceModel::KAV30;

    TransferContext ctx = context();
    EXPECT_EQ(readAllParameters(ctx, view, recordingWait()).count(), c.expectedResult);
    EXPECT_EQ(link.asked(), c.expectedAsked);
    EXPECT_EQ(view.boxes, c.expectedBoxes);
    EXPECT_EQ(view.texts, c.expectedTexts);
    EXPECT_EQ(values, before);
    EXPECT_EQ(currentModel, DeviceModel::KAV30);
    EXPECT_TRUE(waitsMs.empty());
    EXPECT_TRUE(view.positions.empty());
}

// The port is checked before the first text is shown, so only that case expects no text, and only
// that case opens a message box. With nothing scripted the device stays silent.
INSTANTIATE_TEST_SUITE_P(Cases, ReadRefused,
                         ::testing::Values(ReadRefusal{"PortNotOpen",
                                                       false,
                                                       [](kav::testing::ScriptedLink&) {},
                                                       -1,
                                                       {},
                                                       {"Port yet to open"},
                                                       {}},
                                           ReadRefusal{"NoAnswer",
                                                       true,
                                                       [](kav::testing::ScriptedLink&) {},
                                                       0,
                                                       {"R0110", "R0119"},
                                                       {},
                                                       {"ﾊﾟﾗﾒｰﾀ読出し中......."}},
                                           ReadRefusal{"UnknownModelNumber",
                                                       true,
                                                       [](kav::testing::ScriptedLink& l) {
                                                           // A normal reply other than 40 settles the matter:
                                                           // 0119 is not asked as a fallback.
                                                           l.answerRead("0110", 30);
                                                       },
                                                       0,
                                                       {"R0110"},
                                                       {},
                                                       {"ﾊﾟﾗﾒｰﾀ読出し中......."}},
                                           ReadRefusal{"UnknownModelCharacters",
                                                       true,
                                                       [](kav::testing::ScriptedLink& l) {
                                                           // Here 0110 stays silent, so 0119 is asked, but its
                                                           // characters match neither 0x3330 nor 0x3045.
                                                           l.answerRead("0119", 0x3031);
                                                       },
                                                       0,
                                                       {"R0110", "R0119"},
                                                       {},
                                                       {"ﾊﾟﾗﾒｰﾀ読出し中......."}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransferFixture, SilentDeviceLeavesFourLogLines) {
    TransferContext ctx = context();
    EXPECT_EQ(readAllParameters(ctx, view, recordingWait()).count(), 0);
    const std::string& text = log.text();
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix.
    EXPECT_EQ(text.rfind("001. PC->KAV: (STX)", 0), 0u);
    // An unanswered request still gets a reply line, left empty, and a blank line separates it
    // from the next request.
    EXPECT_NE(text.find("\r\n002. KAV->PC: \r\n\r\n003. PC->KAV: (STX)"), std::string::npos);
    // The expected ending is 18 characters long: 14 of text and two line ends of two characters
    // each.
    EXPECT_EQ(text.substr(text.size() - 18), "004. KAV->PC: \r\n\r\n");
    EXPECT_EQ(sentLineNumbers(), (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace kav::transfer::testing

namespace kav::transfer::testing {
namespace {

// On the line's own clock: no request of a whole read or write goes out sooner than 50 ms
// after the previous one or 20 ms after the last byte received (a row's, 100 ms), and an
// exchange ends when its reply is in, so the rows cost their waits and little more.
TEST_F(TransferFixture, WholeTransfersKeepTheLineGuardsAndEndExchangesWhenTheReplyIsIn) {
    using Ms = std::chrono::milliseconds;
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        // A new link clears the events and the clock of the previous pass, so both directions are
        // measured from zero.
        link = kav::testing::ScriptedLink();
        link.replyTime = Ms(30);
        kav40Device(15);
        // Set again on each pass, because the read stores replies in values and the write then
        // compares them with the device.
        values.optionFlags = 15;
        values.controlInputRange = 2;  // voltage, as the device's input type 0
        TransferContext ctx = context();
        // This wait runs on the link's own clock, unlike the recording wait, so the time waited
        // shows up in elapsed().
        const int result = (write ? writeAllParameters(ctx, view, link.waitOnLine())
                                  : readAllParameters(ctx, view, link.waitOnLine()))
                               .count();
        EXPECT_EQ(result, 27);

        // This makes 5 for a read and 10 for a write; requests beyond that number are table rows.
        const int before = write ? 5 + 2 + 3 : 5;  // identification, options, checks, pre-writes
        link::Instant lastRequest{};
        link::Instant lastArrival{};
        int requests = 0;
        for (const auto& event : link.line) {
            if (!event.sent) {
                lastArrival = event.at;
                continue;
            }
            // The first request has nothing before it to measure from. The increment happens here,
            // so below, requests is the current request's number counted from 1, and the first row
            // is number before + 1.
            if (requests++ > 0) {
                EXPECT_GE(event.at - lastRequest, Ms(50));
                EXPECT_GE(event.at - lastArrival, Ms(requests > before ? 100 : 20));
            }
            lastRequest = event.at;
        }
        // The exchanges before the rows 50 ms apart (30 ms replies and 20 ms of quiet); then
        // each of the 28 row waits starts at the reply before it (the last one's is listened out
        // before the end), so a row costs its reply and its wait and no listening on top; with
        // 200 ms per exchange it would take seconds more.
        EXPECT_EQ(requests, before + 27);
        // For a read this is 4 * 50 + 28 * 130 = 3840 ms, for a write 9 * 50 + 28 * 130 = 4090 ms.
        EXPECT_EQ(link.elapsed(), Ms((before - 1) * 50 + 28 * (30 + 100)));
    }
}

}  // namespace
}  // namespace kav::transfer::testing

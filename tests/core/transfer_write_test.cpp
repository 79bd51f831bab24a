/*
 * Checks writing a whole parameter set to the device. Before its first write the sequence compares
 * the device's model, options and, on a KAV40, control input type with the selected set, and stops
 * on a difference or a missing answer. It then sends three fixed values followed by the rows that
 * apply, in table order. The tests cover complete writes for each model, the refusals with the
 * exact message box they show, the matching of input type to range, and rows that get no normal
 * reply.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "transfer/write_sequence.h"
#include "transfer_fixture.h"

namespace kav::transfer::testing {
namespace {

using model::DeviceModel;

// These go out before the rows whatever the set holds. The values are four hex digits, so 0064 is
// 100. The same registers can come again as rows, then carrying the set's own values.
const std::vector<std::string> fixedWrites = {"W012B=0000", "W012A=0000", "W012E=0064"};

// Cuts the register out of a write request: W012B=0000 gives 012B.
std::vector<std::string> registersOf(const std::vector<std::string>& writes) {
    std::vector<std::string> out;
    for (const std::string& w : writes) out.push_back(w.substr(1, 4));
    return out;
}

struct WriteCase {
    const char* name;
    DeviceModel model;
    std::uint16_t options;
    // Decides whether 012E is written as a row: mode 4 still includes it, mode 5 leaves it out.
    std::int16_t controlMode;  // KAV40 only
    std::vector<std::string> expectedRowRegisters;
    std::vector<int> expectedLines;
    // The wait kept for each row, 1000 ms on the KAV30E and 100 ms on the others. With 9 of 15
    // rows written, the KAV30E case expects six recorded waits of 1000.
    long waitMs;
    int tableRows;
    int step;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WriteSequence : public TransferFixture, public ::testing::WithParamInterface<WriteCase> {};

// The set is first made to agree with the scripted device, as any difference would end the
// sequence before a write. Every write is acknowledged, so the result equals the number of row
// registers; the three fixed writes are not part of it.
TEST_P(WriteSequence, ChecksThenWritesFixedValuesAndEveryApplicableRow) {
    const WriteCase& c = GetParam();
    currentModel = c.model;
    model::resetToDefaults(values, c.model);
    if (c.model == DeviceModel::KAV40) {
        kav40Device(c.options, c.controlMode, 0);
        values.optionFlags = c.options;
        // The control input is compared only on a KAV40, so the KAV30 branch needs no range here.
        values.controlInputRange = 3;  // 1-5V on a voltage input
    } else {
        kav30FamilyDevice(c.model == DeviceModel::KAV30 ? 0x3330 : 0x3045, c.options != 0);
        values.currentDetectOption = c.options;
    }
    // Two values that can be recognised in the requests: -2 goes out as FFFE in two's complement,
    // which also tells the 012A row from the fixed write of 0000, and the key lock goes out as
    // 0001 to 0120.
    values.gradientLowerLimit = -2;
    values.keyLock = 1;
    // The fixed writes change the device only. This copy shows that neither they nor the device's
    // answers find their way into the set.
    const model::ParameterValues before = values;
    const DeviceModel modelBefore = currentModel;

    TransferContext ctx = context();
    const int result = writeAllParameters(ctx, view, recordingWait()).count();

    const std::vector<std::string> writes = writesAsked();
    // Has to stop the test here, because the iterators below step three elements past the
    // beginning.
    ASSERT_GE(writes.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(writes.begin(), writes.begin() + 3), fixedWrites);
    const std::vector<std::string> rows(writes.begin() + 3, writes.end());
    EXPECT_EQ(registersOf(rows), c.expectedRowRegisters);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "W012A=FFFE"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "W0120=0001"), rows.end());
    EXPECT_EQ(result, static_cast<int>(c.expectedRowRegisters.size()));
    EXPECT_EQ(sentLineNumbers(), c.expectedLines);
    // Only the rows passed over wait; each row written keeps the device's row wait after the
    // reply before it by listening on the line.
    EXPECT_EQ(waitsMs, std::vector<long>(c.tableRows - rows.size(), c.waitMs));
    // The gap is measured over the row requests alone, since the fixed writes before them may
    // follow each other faster.
    EXPECT_GE(link.shortestGapBeforeLast(rows.size()), std::chrono::milliseconds(c.waitMs));
    EXPECT_EQ(view.positions, steps(c.step, c.tableRows));
    const std::string name(model::modelName(c.model));
    EXPECT_EQ(view.texts,
              (std::vector<std::string>{"ﾊﾟﾗﾒｰﾀ書込み中.......", name + " ﾊﾟﾗﾒｰﾀ書込み中....."}));
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_EQ(values, before);
    EXPECT_EQ(currentModel, modelBefore);
}

const std::vector<std::string> kav40All = {"0120", "0122", "0123", "0124", "0125", "0126", "0127",
                                           "0128", "0129", "012A", "012B", "011F", "012C", "012D",
                                           "012E", "012F", "0130", "0131", "0132", "0133", "0134",
                                           "0135", "0136", "0137", "0138", "013D", "013F"};
// Works on its own copy, so the shared row list stays complete for the other cases.
std::vector<std::string> without(std::vector<std::string> v, const std::string& reg) {
    v.erase(std::remove(v.begin(), v.end(), reg), v.end());
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Models, WriteSequence,
    ::testing::Values(
        // 0110, options 1..8 restarting at 1, 0112, 0113, pre-writes 7..11, rows from 13
        WriteCase{"Kav40AllOptions", DeviceModel::KAV40, 15, 4, kav40All,
                  concat({{1}, {1, 3, 5, 7}, {3, 5}, {7, 9, 11}, oddFrom(13, 27)}), 100, 27, 4},
        // control mode 5 or more: the limiter row is passed over, the pre-write stays
        WriteCase{"Kav40ControlModeFiveKeepsLimiter", DeviceModel::KAV40, 15, 5,
                  without(kav40All, "012E"),
                  concat({{1}, {1, 3, 5, 7}, {3, 5}, {7, 9, 11}, oddFrom(13, 26)}), 100, 27, 4},
        WriteCase{"Kav30WithDetection",
                  DeviceModel::KAV30,
                  1,
                  0,
                  {"0120", "0123", "0124", "0125", "0127", "012A", "012B", "011F", "012C", "012E",
                   "012F", "013D", "013F"},
                  concat({{1, 3}, {1}, {5, 7, 9}, oddFrom(11, 13)}),
                  100,
                  13,
                  8},
        WriteCase{"Kav30EWithoutDetection",
                  DeviceModel::KAV30E,
                  0,
                  0,
                  {"0120", "0128", "0129", "012A", "012B", "011F", "012C", "012D", "013F"},
                  concat({{1, 3}, {1}, {5, 7, 9}, oddFrom(11, 9)}),
                  1000,
                  15,
                  8}),
    [](const auto& info) { return std::string(info.param.name); });

// Lists the device's options and not the set's, in bit order: 9 is 1 + 8, so the first and last
// lines say ON and the two between say OFF. The text is compared exactly, tabs and trailing spaces
// included.
const std::string kav40OptionsDiffer9 =
    "＜ オプション情報が異なります ＞           \n"
    "\n  接続機器のオプション情報\n"
    "\n    アナログ入力\t：  ON"
    "\n    警報出力２\t： OFF"
    "\n    デジタル制御出力\t： OFF"
    "\n    アナログ出力\t：  ON"
    "\n\n画面の設定を確認してください";
// The KAV30 family has only the one option to report, here missing because 0102 stays silent.
const std::string kav30OptionsDiffer0 =
    "＜ オプション情報が異なります ＞           \n"
    "\n  接続機器のオプション情報\n"
    "\n    出力電流検出機能 ： OFF"
    "\n\n画面の設定を確認してください";
// Shown when the device reports input type 4 and the set holds a voltage range. Like the next text
// it names the kind found on the device.
const std::string currentInputDiffers =
    "＜ 制御入力の種類が異なります ＞           \n"
    "\n  接続機器の制御入力種類\n\n"
    "電流入力 ( 4-20mA, 0-20mA )"
    "\n\n画面の設定を確認してください";
const std::string voltageInputDiffers =
    "＜ 制御入力の種類が異なります ＞           \n"
    "\n  接続機器の制御入力種類\n\n"
    "電圧入力 ( 0-1V, 1-5V, 0-10V, Pot, Con, Puls )"
    "\n\n画面の設定を確認してください";

struct WriteRefusal {
    const char* name;
    // The cases are captureless lambdas, so whatever they may change is passed in: the fixture for
    // its device scripts, the link, the set and the selected model.
    void (*setUp)(TransferFixture&, kav::testing::ScriptedLink&, model::ParameterValues&,
                  DeviceModel&);
    int expectedResult;
    std::vector<std::string> expectedBoxes;
};
void PrintTo(const WriteRefusal& c, std::ostream* os) { *os << c.name; }

class WriteRefused : public TransferFixture, public ::testing::WithParamInterface<WriteRefusal> {
public:
    using TransferFixture::kav30FamilyDevice;
    using TransferFixture::kav40Device;
};

// Whatever the reason for stopping, no write may have gone out, not even the fixed ones, and the
// row loop must not have waited or moved the progress.
TEST_P(WriteRefused, WritesNothing) {
    const WriteRefusal& c = GetParam();
    c.setUp(*this, link, values, currentModel);
    TransferContext ctx = context();
    EXPECT_EQ(writeAllParameters(ctx, view, recordingWait()).count(), c.expectedResult);
    EXPECT_EQ(view.boxes, c.expectedBoxes);
    EXPECT_TRUE(writesAsked().empty());
    EXPECT_TRUE(waitsMs.empty());
    EXPECT_TRUE(view.positions.empty());
}

// Helpers reach the fixture's protected device scripts through the derived test class.
struct Devices : WriteRefused {
    static void kav40(TransferFixture& f, std::uint16_t options, std::int16_t inputType) {
        static_cast<Devices&>(f).kav40Device(options, 0, inputType);
    }
    static void kav30(TransferFixture& f, std::int16_t characters, bool detection) {
        static_cast<Devices&>(f).kav30FamilyDevice(characters, detection);
    }
};

using L = kav::testing::ScriptedLink;
using V = model::ParameterValues;
using M = DeviceModel;

// Each case keeps the earlier checks passing so that the one it names does the refusing.
// Differences open a box, while a device that does not answer ends the write with 0 and no box.
// The KAV40 is selected unless a case changes it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteRefused,
    ::testing::Values(
        WriteRefusal{"PortNotOpen",
                     [](TransferFixture&, L& l, V&, M&) { l.open = false; },
                     -1,
                     {"Port yet to open"}},
        WriteRefusal{"NeitherModelRegisterAnswers", [](TransferFixture&, L&, V&, M&) {}, 0, {}},
        WriteRefusal{"Kav40ConnectedKav30Selected",
                     [](TransferFixture& f, L&, V&, M& m) {
                         Devices::kav40(f, 0, 0);
                         m = M::KAV30;
                     },
                     0,
                     {"機種が異なります"}},
        WriteRefusal{"UnknownModelNumber",
                     [](TransferFixture&, L& l, V&, M&) { l.answerRead("0110", 30); },
                     0,
                     {"機種が異なります"}},
        WriteRefusal{"Kav30EConnectedKav30Selected",
                     [](TransferFixture& f, L&, V&, M& m) {
                         Devices::kav30(f, 0x3045, true);
                         m = M::KAV30;
                     },
                     0,
                     {"機種が異なります"}},
        WriteRefusal{"Kav30ConnectedKav40Selected",
                     [](TransferFixture& f, L&, V&, M&) { Devices::kav30(f, 0x3330, true); },
                     0,
                     {"機種が異なります"}},
        WriteRefusal{"UnknownModelCharacters",
                     [](TransferFixture&, L& l, V&, M&) { l.answerRead("0119", 0x3031); },
                     0,
                     {"機種が異なります"}},
        WriteRefusal{"Kav40OptionsDiffer",
                     [](TransferFixture& f, L&, V& v, M&) {
                         // The device has options 9 and the set 8, so bit 1 alone differs; one
                         // differing bit is enough to refuse.
                         Devices::kav40(f, 9, 0);
                         v.optionFlags = 8;
                     },
                     0,
                     {kav40OptionsDiffer9}},
        WriteRefusal{"Kav30DetectionDiffers",
                     [](TransferFixture& f, L&, V& v, M& m) {
                         Devices::kav30(f, 0x3330, false);
                         // The selected model has to match as well, or the model check would
                         // refuse first with a different box.
                         v.currentDetectOption = 1;
                         m = M::KAV30;
                     },
                     0,
                     {kav30OptionsDiffer0}},
        WriteRefusal{"VoltageRangeOnCurrentInput",
                     [](TransferFixture& f, L&, V& v, M&) {
                         Devices::kav40(f, 0, 4);
                         v.controlInputRange = 3;
                     },
                     0,
                     {currentInputDiffers}},
        WriteRefusal{"CurrentRangeOnVoltageInput",
                     [](TransferFixture& f, L&, V& v, M&) {
                         Devices::kav40(f, 0, 0);
                         v.controlInputRange = 1;
                     },
                     0,
                     {voltageInputDiffers}},
        WriteRefusal{"ControlModeUnanswered",
                     [](TransferFixture& f, L& l, V& v, M&) {
                         // The range suits the voltage input, so only the missing reply to 0112
                         // can stop the write. It does so without a box, as no difference was
                         // found.
                         Devices::kav40(f, 0, 0);
                         v.controlInputRange = 3;
                         l.noReply("0112");
                     },
                     0,
                     {}},
        WriteRefusal{"InputTypeErrorReply",
                     [](TransferFixture& f, L& l, V& v, M&) {
                         Devices::kav40(f, 0, 0);
                         v.controlInputRange = 3;
                         // An error reply counts as no answer here: 0113 gives no input type to
                         // compare, and the write ends silently.
                         l.answerError("0113");
                     },
                     0,
                     {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct InputKindCase {
    std::int16_t deviceInputType;
    std::int16_t controlInputRange;
    bool passes;
};

class ControlInputKind : public TransferFixture,
                         public ::testing::WithParamInterface<InputKindCase> {};

// With the same model and no options on either side, only the input type and the range decide. A
// pass writes rows and gives a count above 0; a refusal gives no count and one of the input boxes.
TEST_P(ControlInputKind, DecidesWhetherTheWriteGoesOn) {
    const InputKindCase& c = GetParam();
    kav40Device(0, 0, c.deviceInputType);
    values.controlInputRange = c.controlInputRange;
    TransferContext ctx = context();
    const int result = writeAllParameters(ctx, view, recordingWait()).count();
    EXPECT_EQ(result > 0, c.passes);
    EXPECT_EQ(view.boxes.empty(), c.passes);
}

// Type 4 accepts ranges 0 and 1 and refuses 2, while type 0 refuses 1 and accepts 3. The edge
// value -1 passes with type 4, so it is treated like the ranges below 2.
INSTANTIATE_TEST_SUITE_P(Table, ControlInputKind,
                         ::testing::Values(InputKindCase{4, 0, true}, InputKindCase{4, 1, true},
                                           InputKindCase{4, 2, false}, InputKindCase{0, 3, true},
                                           InputKindCase{0, 1, false}, InputKindCase{5, 7, true},
                                           InputKindCase{4, -1, true}));

TEST_F(TransferFixture, RowsWithoutNormalReplyAreNotCountedOrRepeated) {
    kav40Device(0, 0, 0);
    values.controlInputRange = 4;
    // Must follow kav40Device, which sets normal replies. The reads it scripted still answer, so
    // the checks pass and only the writes meet silence.
    link.unscripted = kav::testing::ScriptedLink::Unscripted::noReply;  // rows go unanswered
    link.answerWrite("0120");
    link.answerError("0123");

    TransferContext ctx = context();
    // Only 0120 is acknowledged. The error on 0123 and the silent rows add nothing to the count.
    EXPECT_EQ(writeAllParameters(ctx, view, recordingWait()).count(), 1);
    const auto writes = registersOf(writesAsked());
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "0123"), 1);
    // The three fixed writes go unanswered too, yet all 21 rows that need no option are still
    // sent, each once.
    EXPECT_EQ(writes.size(), 3u + 21u);
    // every request has its reply line, the empty ones included
    const std::string& text = log.text();
    std::size_t replies = 0;
    for (std::size_t at = text.find("KAV->PC: "); at != std::string::npos;
         at = text.find("KAV->PC: ", at + 1)) {
        // Seven reads for the checks and 24 writes should give 31 reply lines.
        ++replies;
    }
    EXPECT_EQ(replies, link.requests.size());
}

// A count of 0 is also what a refusal returns, so the number of writes is what shows that the
// sequence ran through.
TEST_F(TransferFixture, SilentRowsGiveZero) {
    kav30FamilyDevice(0x3330, false);
    link.unscripted = kav::testing::ScriptedLink::Unscripted::noReply;
    // The default selection is the KAV40, which would be refused as a different model before any
    // write.
    currentModel = DeviceModel::KAV30;
    TransferContext ctx = context();
    EXPECT_EQ(writeAllParameters(ctx, view, recordingWait()).count(), 0);
    // Without detection 7 of the KAV30's 13 rows apply, and they follow the three fixed writes
    // although none of those was answered.
    EXPECT_EQ(writesAsked().size(), 3u + 7u);
}

}  // namespace
}  // namespace kav::transfer::testing

/*
 * Checks how a parameter set is put into words and how two sets are compared. A set's model and
 * option word decide which catalogue rows apply; each applicable row becomes a line with its
 * value, meaning and range check, and the comparison pairs such lines by register text. Sets start
 * from the model's defaults and differ in one or two fields, so the expected list of differences
 * stays short. Rows that could not be read count as unknown, which is neither equal nor absent.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/catalogue.h"
#include "model/parameter_meaning.h"
#include "model/set_comparison.h"

namespace kav::model {
namespace {

// Looks a row up by its register text within one model's catalogue, as the same register can mean
// different things on different models. A miss is recorded as a failure, and the last row is
// returned only so that the reference stays valid. An ASSERT macro cannot be used here, since it
// returns without a value.
const ParamEntry& rowOf(DeviceModel model, std::string_view registerText) {
    for (const ParamEntry& row : catalogueFor(model)) {
        if (row.registerText == registerText) return row;
    }
    ADD_FAILURE() << "no row " << registerText;
    return catalogueFor(model).back();
}

// Puts the option word into the field that the model uses: optionFlags on the KAV40,
// currentDetectOption on the smaller models. The same number therefore switches on different rows,
// depending on the model.
ParameterSet defaults(DeviceModel model, std::uint16_t options) {
    ParameterSet set;
    set.model = model;
    resetToDefaults(set.values, model);
    (model == DeviceModel::KAV40 ? set.values.optionFlags : set.values.currentDetectOption) =
        options;
    return set;
}

// A case without a meaning is either a code the model does not know or a plain number. Register
// 012A shows both kinds of value: -2 is the choice VR2, while 500 is a number and has no word.
TEST(ChoiceMeaning, GivesTheFormsWordsForEachModelsCoding) {
    const struct {
        DeviceModel model;
        const char* reg;
        std::int16_t value;
        std::optional<std::string_view> meaning;
    } cases[] = {
        {DeviceModel::KAV40, "0120", 1, "ON"},
        {DeviceModel::KAV40, "0122", 1, "AL2"},
        {DeviceModel::KAV40, "0123", 2, "non"},
        {DeviceModel::KAV30, "0123", 1, "non"},  // the smaller models have no AL2
        {DeviceModel::KAV30E, "0127", 2, std::nullopt},
        {DeviceModel::KAV40, "0128", 3, "HB"},
        {DeviceModel::KAV40, "0128", 4, std::nullopt},
        {DeviceModel::KAV40, "012A", -2, "VR2"},
        {DeviceModel::KAV40, "012A", 500, std::nullopt},
        {DeviceModel::KAV40, "012B", 0, "勾配上限設定のみ"},
        {DeviceModel::KAV30, "012B", -1, "VR1"},
        {DeviceModel::KAV40, "012E", -3, "VR3"},
        {DeviceModel::KAV40, "012E", -4, std::nullopt},
        {DeviceModel::KAV40, "012E", 100, std::nullopt},
        {DeviceModel::KAV40, "0132", 1, "POS"},
        {DeviceModel::KAV40, "0132", 2, std::nullopt},
        {DeviceModel::KAV40, "0135", 1, "GAIN"},
        {DeviceModel::KAV40, "0136", 1, "INPT"},
        {DeviceModel::KAV40, "013D", 0, "4-20mA"},
        {DeviceModel::KAV30, "013D", 5, "ﾎﾟﾃﾝｼｮ"},
        {DeviceModel::KAV40, "013D", 7, "電圧ﾊﾟﾙｽ"},
        {DeviceModel::KAV40, "013D", 8, std::nullopt},
        {DeviceModel::KAV30E, "0128", 100, std::nullopt},  // control input scale, a number
        {DeviceModel::KAV40, "013F", 0, "OFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(modelName(c.model)) + " " + c.reg + " " +
                     std::to_string(c.value));
        EXPECT_EQ(choiceMeaning(rowOf(c.model, c.reg), c.model, c.value), c.meaning);
    }
}

TEST(DecodeOptions, NamesEachBitOfTheModelsWord) {
    // 9 is binary 1001, so bits 0 and 3 are on and bits 1 and 2 are off. All four bits are listed
    // in bit order, whether set or not.
    const std::vector<OptionBit> kav40 = decodeOptions(DeviceModel::KAV40, 9);
    ASSERT_EQ(kav40.size(), 4u);
    EXPECT_EQ(kav40[0].name, "アナログ補助入力");
    EXPECT_TRUE(kav40[0].on);
    EXPECT_FALSE(kav40[1].on);
    EXPECT_FALSE(kav40[2].on);
    EXPECT_EQ(kav40[3].name, "アナログ出力");
    EXPECT_TRUE(kav40[3].on);
    const std::vector<OptionBit> kav30e = decodeOptions(DeviceModel::KAV30E, 1);
    ASSERT_EQ(kav30e.size(), 1u);
    EXPECT_EQ(kav30e[0].name, "出力電流検出機能");
    EXPECT_TRUE(kav30e[0].on);
}

TEST(ApplicableParameters, FollowTheOptionsAndFlagValuesOutOfRange) {
    // Option value 4 adds two rows to the 21 that apply without options, and 15 switches on all 27
    // of the KAV40. On the smaller models option 1 is the current detection.
    EXPECT_EQ(applicableParameters(defaults(DeviceModel::KAV40, 0)).size(), 21u);
    EXPECT_EQ(applicableParameters(defaults(DeviceModel::KAV40, 4)).size(), 23u);
    EXPECT_EQ(applicableParameters(defaults(DeviceModel::KAV40, 15)).size(), 27u);
    EXPECT_EQ(applicableParameters(defaults(DeviceModel::KAV30, 0)).size(), 7u);
    EXPECT_EQ(applicableParameters(defaults(DeviceModel::KAV30E, 1)).size(), 15u);

    ParameterSet set = defaults(DeviceModel::KAV30, 1);
    set.values.currentLimiter = -3;  // VR3 exists on the KAV40 only
    set.values.scaleHigh = 5000;     // not a KAV30 parameter: never shown
    bool seen = false;
    for (const ParameterLine& line : applicableParameters(set)) {
        EXPECT_NE(line.row->registerText, "0129");
        if (line.row->registerText != "012E") {
            EXPECT_TRUE(line.inRange) << line.row->registerText;
            continue;
        }
        // Without this flag the test would pass even if the row for 012E were missing, because the
        // checks below would never run.
        seen = true;
        EXPECT_FALSE(line.inRange);
        // A value out of range is still reported as it stands; it only loses its meaning and is
        // flagged.
        EXPECT_EQ(line.value, -3);
        EXPECT_EQ(line.meaning, std::nullopt);
    }
    EXPECT_TRUE(seen);
}

// Only rows that apply to the model are compared, so a leftover value in another field does not
// make the sets differ.
TEST(CompareSets, EqualSetsAndFieldsOutsideTheModelDoNotDiffer) {
    ParameterSet a = defaults(DeviceModel::KAV30, 1);
    ParameterSet b = a;
    b.values.startupLimiter = 999;  // a KAV40-only field the file still carries
    EXPECT_TRUE(compareSets(a, b).equal());
}

TEST(CompareSets, NamesTheRegisterThatDiffers) {
    // Option 15 makes every KAV40 row apply, so the single entry below shows that equal rows are
    // left out of the list.
    ParameterSet a = defaults(DeviceModel::KAV40, 15);
    ParameterSet b = a;
    b.values.fuseBlownAlarm = 1;
    const SetComparison c = compareSets(a, b);
    EXPECT_FALSE(c.equal());
    EXPECT_FALSE(c.modelDiffers);
    EXPECT_FALSE(c.optionsDiffer);
    ASSERT_EQ(c.parameters.size(), 1u);
    EXPECT_EQ(c.parameters[0].registerText, "0122");
    EXPECT_EQ(c.parameters[0].a->meaning, "AL1");
    EXPECT_EQ(c.parameters[0].b->meaning, "AL2");
}

// Option 4 brings in 0128 and 0129 on side b alone. Side a is then empty, which means that the row
// does not apply there, not that it was unread.
TEST(CompareSets, OptionsThatDifferMakeRowsApplyOnOneSideOnly) {
    const ParameterSet a = defaults(DeviceModel::KAV40, 0);
    const ParameterSet b = defaults(DeviceModel::KAV40, 4);
    const SetComparison c = compareSets(a, b);
    EXPECT_TRUE(c.optionsDiffer);
    ASSERT_EQ(c.parameters.size(), 2u);
    EXPECT_EQ(c.parameters[0].registerText, "0128");
    EXPECT_FALSE(c.parameters[0].a.has_value());
    EXPECT_TRUE(c.parameters[0].b.has_value());
}

TEST(CompareSets, TwoModelsCompareByRegister) {
    ParameterSet a = defaults(DeviceModel::KAV40, 0);
    ParameterSet b = defaults(DeviceModel::KAV30E, 0);
    const SetComparison c = compareSets(a, b);
    EXPECT_TRUE(c.modelDiffers);
    // 0129 is the KAV30E's control input scale but the KAV40's DO-2 (not applying without
    // option 4); 013D is the KAV40's control input type, which the KAV30E lacks.
    const auto find = [&](std::string_view reg) -> const ParameterDifference* {
        for (const ParameterDifference& d : c.parameters) {
            if (d.registerText == reg) return &d;
        }
        return nullptr;
    };
    ASSERT_NE(find("0129"), nullptr);
    EXPECT_FALSE(find("0129")->a.has_value());
    EXPECT_EQ(find("0129")->b->value, 1000);
    ASSERT_NE(find("013D"), nullptr);
    EXPECT_FALSE(find("013D")->b.has_value());
    EXPECT_EQ(find("012A"), nullptr);
}

// The device set still holds the same value as the file for 012F, so only the unknown mark makes
// the row appear. That value must not be taken for an answer.
TEST(CompareSets, AnUnansweredRowIsListedAndNeverEqual) {
    const ParameterSet file = defaults(DeviceModel::KAV30, 1);
    ParameterSet device = file;
    device.unknownRegisters.insert("012F");
    const SetComparison c = compareSets(file, device);
    EXPECT_FALSE(c.equal());
    EXPECT_EQ(c.unknownRows, 1);
    ASSERT_EQ(c.parameters.size(), 1u);
    EXPECT_EQ(c.parameters[0].registerText, "012F");
    EXPECT_FALSE(c.parameters[0].b->known);
}

// A device whose option query went unanswered: its option word says nothing, so the option rows
// the form has were never read, and the comparison cannot be equal.
TEST(CompareSets, UnknownOptionsMakeTheOptionRowsUnreadNotAbsent) {
    // The stored words are 4 and 0, yet optionsDiffer stays false, because the device's 0 was
    // never read. Its two option rows are present but not known, unlike rows that do not apply,
    // which have no side at all.
    const ParameterSet form = defaults(DeviceModel::KAV40, 4);  // DO-1 and DO-2 apply
    ParameterSet device = defaults(DeviceModel::KAV40, 0);
    device.optionsUnknown = true;
    const SetComparison c = compareSets(form, device);
    EXPECT_FALSE(c.equal());
    EXPECT_FALSE(c.optionsDiffer);
    EXPECT_TRUE(c.optionsUnknown);
    EXPECT_EQ(c.unknownRows, 2);
    ASSERT_EQ(c.parameters.size(), 2u);
    for (const ParameterDifference& d : c.parameters) {
        ASSERT_TRUE(d.b.has_value()) << d.registerText;
        EXPECT_FALSE(d.b->known);
        EXPECT_TRUE(d.a->known);
    }
}

// Leaving registers out must also lower the unknown count. Of the three entries, 012E differs in
// value, 012F is unknown and 012C differs in value; once the first two are gone, no unknown row
// remains. Taking out 012C as well makes the result equal.
TEST(CompareSets, RegistersLeftOutAreNoLongerCounted) {
    const ParameterSet form = defaults(DeviceModel::KAV40, 15);
    ParameterSet device = form;
    device.values.currentLimiter = 80;
    device.values.slowUpTime = 7;
    device.unknownRegisters.insert("012F");
    const SetComparison c = withoutRegisters(compareSets(form, device), {"012E", "012F"});
    ASSERT_EQ(c.parameters.size(), 1u);
    EXPECT_EQ(c.parameters[0].registerText, "012C");
    EXPECT_EQ(c.unknownRows, 0);
    EXPECT_TRUE(withoutRegisters(c, {"012C"}).equal());
}

}  // namespace
}  // namespace kav::model

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/catalogue.h"

namespace kav::model {
namespace {

// Stops at the first terminator, so a terminator in the middle of a table gives a shortened list
// that no longer matches the expected one. The texts are copied into strings and stay valid
// without the table.
std::vector<std::string> registersOf(std::span<const ParamEntry> table) {
    std::vector<std::string> out;
    for (const ParamEntry& row : table) {
        if (row.isTerminator()) break;
        out.emplace_back(row.registerText);
    }
    return out;
}

// Row numbers (1-based) of the rows that apply to the option word.
std::vector<int> applyingRows(std::span<const ParamEntry> table, std::uint16_t options) {
    std::vector<int> out;
    // The terminator is the sole bound of this loop: a table passed here must contain one, or the
    // index runs past the end of the span.
    for (std::size_t i = 0; !table[i].isTerminator(); ++i) {
        if (rowApplies(table[i], options)) out.push_back(static_cast<int>(i) + 1);
    }
    return out;
}

// A voiced sound mark in half-width text is a character of its own and adds one column. The long
// label therefore counts 5 + 4 + 7 + 4 = 20, and "H/W異常警報" counts 3 + 4 * 2 = 11. The last two
// cases set the full-width full stop (2) against the half-width forms that open and close the
// half-width katakana range (1 each).
TEST(CatalogueWidth, CountsAsciiAndHalfWidthKatakanaOnceOthersTwice) {
    const struct {
        std::string_view text;
        int width;
    } cases[] = {
        {"", 0},     {"VR1", 3},          {"ｷｰﾛｯｸ", 5},
        {"電源", 4}, {"H/W異常警報", 11}, {"ｱﾅﾛｸﾞ出力ｽｹｰﾘﾝｸﾞ下限", 20},
        {"。", 2},   {"｡ﾟ", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(cp932Width(c.text), c.width) << c.text;
}

TEST(CatalogueLabels, AreTwentyOneCp932BytesPaddedWithBlanks) {
    const std::span<const ParamEntry> tables[] = {catalogueKav40, catalogueKav30, catalogueKav30E};
    for (const auto& table : tables) {
        for (const ParamEntry& row : table) {
            EXPECT_EQ(cp932Width(row.label), 21) << row.label;
            if (row.isTerminator()) {
                EXPECT_EQ(row.label, std::string(21, ' '));
                EXPECT_EQ(row.value, nullptr);
            } else {
                EXPECT_NE(row.label.front(), ' ') << row.registerText;
            }
        }
    }

    EXPECT_EQ(catalogueKav40[0].label, "ｷｰﾛｯｸ" + std::string(16, ' '));
    EXPECT_EQ(catalogueKav40[1].label, "ﾋｭｰｽﾞ溶断警報" + std::string(8, ' '));
    EXPECT_EQ(catalogueKav30[8].label, "変化率制限" + std::string(11, ' '));
    EXPECT_EQ(catalogueKav40[23].label, "ｱﾅﾛｸﾞ出力ｽｹｰﾘﾝｸﾞ下限 ");
}

TEST(CatalogueTables, HoldTheRegistersInTransferOrderWithOneTerminatorAtTheEnd) {
    const struct {
        std::span<const ParamEntry> table;
        std::vector<std::string> registers;
    } cases[] = {
        {catalogueKav40, {"0120", "0122", "0123", "0124", "0125", "0126", "0127", "0128", "0129",
                          "012A", "012B", "011F", "012C", "012D", "012E", "012F", "0130", "0131",
                          "0132", "0133", "0134", "0135", "0136", "0137", "0138", "013D", "013F"}},
        {catalogueKav30,
         {"0120", "0123", "0124", "0125", "0127", "012A", "012B", "011F", "012C", "012E", "012F",
          "013D", "013F"}},
        {catalogueKav30E,
         {"0120", "0123", "0124", "0125", "0127", "0128", "0129", "012A", "012B", "011F", "012C",
          "012D", "012E", "012F", "013F"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(registersOf(c.table), c.registers);
        ASSERT_EQ(c.table.size(), c.registers.size() + 1);
        const ParamEntry& end = c.table.back();
        EXPECT_TRUE(end.isTerminator());
        EXPECT_EQ(end.minValue | end.maxValue | end.defaultValue | end.optionMask, 0);
    }
}

TEST(CatalogueTables, RowsCarryTheirRangesDefaultsAndFields) {
    const struct {
        std::span<const ParamEntry> table;
        int row;
        // A pointer to member: comparing it shows which field a row reads and writes, which the
        // register text alone would not reveal.
        std::int16_t ParameterValues::*field;
        int minValue, maxValue, defaultValue;
        unsigned optionMask;
    } cases[] = {
        {catalogueKav40, 10, &ParameterValues::gradientLowerLimit, -2, 999, 0, 0},
        {catalogueKav40, 12, &ParameterValues::gradientUpperLimit, 1, 1000, 1000, 0},
        {catalogueKav40, 15, &ParameterValues::currentLimiter, -3, 120, 100, 0},
        {catalogueKav40, 20, &ParameterValues::startupLimiter, 0, 1000, 200, 0},
        {catalogueKav40, 22, &ParameterValues::analogInputMode, 0, 1, 0, 1},
        {catalogueKav40, 25, &ParameterValues::scaleHigh, 0, 1000, 1000, 8},
        {catalogueKav40, 27, &ParameterValues::powerDipFunction, 0, 1, 1, 0},
        {catalogueKav30, 9, &ParameterValues::slowUpTime, 0, 999, 10, 0},
        {catalogueKav30, 10, &ParameterValues::currentLimiter, -2, 120, 100, 1},
        {catalogueKav30, 12, &ParameterValues::controlInputRange, 0, 6, 0, 0},
        {catalogueKav30E, 6, &ParameterValues::scaleLow, 0, 200, 0, 0},
        {catalogueKav30E, 7, &ParameterValues::scaleHigh, 800, 1000, 1000, 0},
        {catalogueKav30E, 12, &ParameterValues::slowDownTime, 0, 999, 10, 0},
    };
    for (const auto& c : cases) {
        // Cases number rows from 1, as applyingRows() does, so row 10 is index 9, the register
        // 012A.
        const ParamEntry& row = c.table[c.row - 1];
        SCOPED_TRACE(std::string(row.registerText));
        EXPECT_EQ(row.value, c.field);
        EXPECT_EQ(row.minValue, c.minValue);
        EXPECT_EQ(row.maxValue, c.maxValue);
        EXPECT_EQ(row.defaultValue, c.defaultValue);
        EXPECT_EQ(row.optionMask, c.optionMask);
    }
}

// Each row stores a different number through its field pointer. If rows 1 and 2 shared a field,
// the second store would replace 100 by 101 and the check of row 1 would fail. The size check then
// accounts for the whole structure: 27 parameters and the two option words make 29 values of 16
// bits.
TEST(CatalogueTables, Kav40BindsEveryFieldExactlyOnce) {
    ParameterValues values;
    for (std::size_t i = 0; !catalogueKav40[i].isTerminator(); ++i) {
        values.*catalogueKav40[i].value = static_cast<std::int16_t>(100 + i);
    }
    // Reading back needs a second pass; a check right after each store would pass even if a later
    // row overwrote the field.
    for (std::size_t i = 0; !catalogueKav40[i].isTerminator(); ++i) {
        EXPECT_EQ(values.*catalogueKav40[i].value, 100 + static_cast<int>(i)) << "row " << i + 1;
    }
    // 27 distinct int16 fields cover the whole parameter part of the store.
    static_assert(sizeof(ParameterValues) == 29 * sizeof(std::int16_t));
}

// Comparing data() requires the very same table, not one with equal contents. The codes 7 and -1
// match none of the three models and end at the KAV30E table.
TEST(CatalogueLookup, CatalogueForFallsBackToKav30E) {
    EXPECT_EQ(catalogueFor(DeviceModel::KAV40).data(), catalogueKav40.data());
    EXPECT_EQ(catalogueFor(DeviceModel::KAV30).data(), catalogueKav30.data());
    EXPECT_EQ(catalogueFor(DeviceModel::KAV30E).data(), catalogueKav30E.data());
    EXPECT_EQ(catalogueFor(static_cast<DeviceModel>(7)).data(), catalogueKav30E.data());
    EXPECT_EQ(catalogueFor(static_cast<DeviceModel>(-1)).data(), catalogueKav30E.data());
}

TEST(CatalogueLookup, RegisterNumberParsesTheHexText) {
    EXPECT_EQ(registerNumber(catalogueKav40[0]), 0x0120);
    EXPECT_EQ(registerNumber(catalogueKav40[9]), 0x012A);
    EXPECT_EQ(registerNumber(catalogueKav40[11]), 0x011F);
    EXPECT_EQ(registerNumber(catalogueKav40[25]), 0x013D);
    // Index 27 is the terminator, whose register number is 0.
    EXPECT_EQ(registerNumber(catalogueKav40[27]), 0);
    // The top of the range needs an unsigned 16-bit result or wider: a signed one would come back
    // as -1 and differ from 0xFFFF.
    EXPECT_EQ(registerNumber(ParamEntry{"", nullptr, "FFFF", 0, 0, 0, 0}), 0xFFFF);
}

// The two words get different values, so taking the wrong one is noticed. The KAV40 uses
// optionFlags, the other two models currentDetectOption.
TEST(CatalogueLookup, OptionsOfPicksTheModelsWord) {
    ParameterValues values;
    values.optionFlags = 0x000C;
    values.currentDetectOption = 1;
    EXPECT_EQ(optionsOf(values, DeviceModel::KAV40), 0x000C);
    EXPECT_EQ(optionsOf(values, DeviceModel::KAV30), 1);
    EXPECT_EQ(optionsOf(values, DeviceModel::KAV30E), 1);
}

// Rows present with options 0 have no condition; the others appear when their bit is set. For the
// KAV40, bit 4 adds rows 8 and 9, bit 1 adds row 22, bit 8 adds rows 23 to 25, and bit 2 adds
// nothing. The KAV30 case 0xFFFE sets every bit except the lowest and still gives the short list,
// so a test for a merely non-zero word would fail.
TEST(CatalogueRowApplies, FollowsTheOptionMask) {
    const struct {
        std::span<const ParamEntry> table;
        std::uint16_t options;
        std::vector<int> rows;
    } cases[] = {
        {catalogueKav40, 0, {1,  2,  3,  4,  5,  6,  7,  10, 11, 12, 13,
                             14, 15, 16, 17, 18, 19, 20, 21, 26, 27}},
        {catalogueKav40, 4, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                             13, 14, 15, 16, 17, 18, 19, 20, 21, 26, 27}},
        {catalogueKav40, 1, {1,  2,  3,  4,  5,  6,  7,  10, 11, 12, 13,
                             14, 15, 16, 17, 18, 19, 20, 21, 22, 26, 27}},
        {catalogueKav40, 8, {1,  2,  3,  4,  5,  6,  7,  10, 11, 12, 13, 14,
                             15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27}},
        {catalogueKav40, 2, {1,  2,  3,  4,  5,  6,  7,  10, 11, 12, 13,
                             14, 15, 16, 17, 18, 19, 20, 21, 26, 27}},
        {catalogueKav30, 0, {1, 6, 7, 8, 9, 12, 13}},
        {catalogueKav30, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {catalogueKav30, 0xFFFE, {1, 6, 7, 8, 9, 12, 13}},
        {catalogueKav30E, 0, {1, 6, 7, 8, 9, 10, 11, 12, 15}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(applyingRows(c.table, c.options), c.rows)
            << registersOf(c.table).size() << " rows, options " << c.options;
    }
}

// Fills through the KAV40 table because that one reaches every parameter field; the two option
// words are in no row and are set by hand. A field that still holds the fill value after a reset
// was not touched by it.
ParameterValues filledWith(std::int16_t v) {
    ParameterValues values;
    for (std::size_t i = 0; !catalogueKav40[i].isTerminator(); ++i)
        values.*catalogueKav40[i].value = v;
    values.optionFlags = 0xFFFF;
    values.currentDetectOption = 0xFFFF;
    return values;
}

TEST(CatalogueReset, SetsOnlyTheModelsFieldsAndClearsBothOptionWords) {
    ParameterValues values = filledWith(-7);
    resetToDefaults(values, DeviceModel::KAV30);
    EXPECT_EQ(values.slowUpTime, 10);
    EXPECT_EQ(values.gradientUpperLimit, 1000);
    EXPECT_EQ(values.currentLimiter, 100);
    EXPECT_EQ(values.powerDipFunction, 1);
    EXPECT_EQ(values.keyLock, 0);
    // From here on the fields have no row in the KAV30 table, so the reset must leave them at -7.
    EXPECT_EQ(values.slowDownTime, -7);
    EXPECT_EQ(values.startupLimiter, -7);
    EXPECT_EQ(values.fuseBlownAlarm, -7);
    EXPECT_EQ(values.scaleLow, -7);
    EXPECT_EQ(values.scaleHigh, -7);
    EXPECT_EQ(values.optionFlags, 0);
    EXPECT_EQ(values.currentDetectOption, 0);

    // Filled again, since values left by the KAV30 reset could pass for the work of the KAV30E
    // one.
    values = filledWith(-7);
    resetToDefaults(values, DeviceModel::KAV30E);
    EXPECT_EQ(values.scaleLow, 0);
    EXPECT_EQ(values.scaleHigh, 1000);
    EXPECT_EQ(values.slowDownTime, 10);
    EXPECT_EQ(values.controlInputRange, -7);
    EXPECT_EQ(values.startupLimiter, -7);

    // An unknown model code resets like the KAV30E.
    ParameterValues unknown = filledWith(-7);
    resetToDefaults(unknown, static_cast<DeviceModel>(7));
    // Both objects started from the same fill, so equality also covers the fields that the reset
    // leaves alone. values must still hold the KAV30E result at this point.
    EXPECT_EQ(unknown, values);
}

TEST(CatalogueReset, Kav40SetsEveryFieldToItsDefault) {
    // Starting from -7 instead of zero makes a reset that skips fields with a default of 0 fail.
    ParameterValues values = filledWith(-7);
    resetToDefaults(values, DeviceModel::KAV40);
    ParameterValues expected;  // all zero but the non-zero defaults
    expected.gradientUpperLimit = 1000;
    expected.slowUpTime = 10;
    expected.slowDownTime = 10;
    expected.currentLimiter = 100;
    expected.startupLimiter = 200;
    expected.startupLimiterTime = 10;
    expected.scaleHigh = 1000;
    expected.powerDipFunction = 1;
    // Comparing whole objects includes the option words, which must have gone from 0xFFFF to 0.
    EXPECT_EQ(values, expected);
}

}  // namespace
}  // namespace kav::model

/*
 * Checks the two text views of a parameter set: the table from setTable and the comparison rows
 * from differenceRows, along with the captions both show. Expected texts are written out by hand
 * and looked up by register text, because one register can carry another parameter, or another
 * name, on a different model. The table and comparison tests start from resetToDefaults for a
 * model and then change a few values, so what appears can be traced to those changes. The model
 * field and the defaults must name the same model before a set is used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "forms/parameter_captions.h"
#include "model/catalogue.h"
#include "report/set_differences.h"
#include "report/set_table.h"

namespace kav::model {
namespace {

using report::RegisterSet;
using report::setTable;
using report::SetTableRow;

// Finds a row by its register text in one model's catalogue. A miss is recorded as a non-fatal
// failure, and the last row is returned only because the function must return a reference; the
// checks that follow then run on the wrong row, so the first failure is the one to read.
const ParamEntry& rowOf(DeviceModel model, std::string_view registerText) {
    for (const ParamEntry& row : catalogueFor(model)) {
        if (row.registerText == registerText) return row;
    }
    ADD_FAILURE() << "no row " << registerText;
    return catalogueFor(model).back();
}

// The form's words, changed per model where the layout relabels a control.
TEST(ParameterCaptions, NameEachParameterAsTheFormOfItsModelDoes) {
    // The model is part of the key: 012C is a slow-up time on the KAV40 but a rate limit on the
    // KAV30, and 0129 is a choice without a unit on the KAV40 but a number in × 0.1% on the
    // KAV30E.
    const struct {
        DeviceModel model;
        std::string_view reg;
        std::string caption;
        std::string_view unit;
    } cases[] = {
        {DeviceModel::KAV40, "0120", "ｷｰﾛｯｸ", ""},
        {DeviceModel::KAV40, "0122", "警報割付 ﾋｭｰｽﾞ溶断", ""},
        {DeviceModel::KAV40, "0125", "警報割付 H/W 異常", ""},
        {DeviceModel::KAV30, "0125", "警報割付 H/W 異常", ""},
        {DeviceModel::KAV40, "012F", "ﾋｰﾀ断線警報電流", "%"},
        {DeviceModel::KAV40, "012A", "勾配下限", "× 0.1%"},
        {DeviceModel::KAV40, "012B", "勾配上限選択", ""},
        {DeviceModel::KAV40, "011F", "勾配上限設定", "× 0.1%"},
        {DeviceModel::KAV40, "012C", "ｽﾛｰｱｯﾌﾟ", "× 0.1sec"},
        {DeviceModel::KAV30, "012C", "変化率制限", "× 0.1sec"},
        {DeviceModel::KAV30E, "012C", "ｽﾛｰｱｯﾌﾟ", "× 0.1sec"},
        {DeviceModel::KAV30E, "012D", "ｽﾛｰﾀﾞｳﾝ", "× 0.1sec"},
        {DeviceModel::KAV40, "012E", "電流ﾘﾐｯﾀ", "%"},
        {DeviceModel::KAV40, "0129", "DO-2", ""},
        {DeviceModel::KAV40, "0130", "DI-1 ﾏﾆｭｱﾙ動作", ""},
        {DeviceModel::KAV40, "0132", "DI-3 起動時制限", ""},
        {DeviceModel::KAV40, "0133", "起動時リミッタ 出力リミッタ", "× 0.1%"},
        {DeviceModel::KAV40, "0134", "起動時リミッタ リミッタ時間", "× 0.1sec"},
        {DeviceModel::KAV40, "0136", "ｱﾅﾛｸﾞ出力", ""},
        {DeviceModel::KAV40, "0138", "ｱﾅﾛｸﾞ出力ｽｹｰﾘﾝｸﾞ 上限値", "× 0.1%"},
        {DeviceModel::KAV30E, "0128", "制御入力ｽｹｰﾘﾝｸﾞ 下限値", "× 0.1%"},
        {DeviceModel::KAV30E, "0129", "制御入力ｽｹｰﾘﾝｸﾞ 上限値", "× 0.1%"},
        {DeviceModel::KAV30, "013D", "制御入力", ""},
        {DeviceModel::KAV40, "013F", "電源瞬停 対応機能", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(modelName(c.model)) + " " + std::string(c.reg));
        const forms::ParameterCaption caption =
            forms::parameterCaption(rowOf(c.model, c.reg), c.model);
        EXPECT_EQ(caption.text, c.caption);
        EXPECT_EQ(caption.unit, c.unit);
    }
}

// A number has its unit, a choice none; no two parameters of a model share a caption.
TEST(ParameterCaptions, EveryNumberHasAUnitAndEveryCaptionIsItsModelsOwn) {
    // Numbers are recognised by the field the row points to, not by register, since 0129 is a
    // choice on one model and a number on another. A new numeric parameter has to be added here,
    // or its unit fails the comparison below.
    const std::vector<std::int16_t ParameterValues::*> numbers = {
        &ParameterValues::heaterBreakCurrent, &ParameterValues::gradientLowerLimit,
        &ParameterValues::gradientUpperLimit, &ParameterValues::slowUpTime,
        &ParameterValues::slowDownTime,       &ParameterValues::currentLimiter,
        &ParameterValues::startupLimiter,     &ParameterValues::startupLimiterTime,
        &ParameterValues::scaleLow,           &ParameterValues::scaleHigh};
    for (const DeviceModel model : {DeviceModel::KAV40, DeviceModel::KAV30, DeviceModel::KAV30E}) {
        // Starts empty for each model, so a caption may recur on another model but not within one.
        // The insert below returns false in its second member when the caption is already there.
        std::set<std::string> seen;
        for (const ParamEntry& row : catalogueFor(model)) {
            if (row.isTerminator()) break;
            SCOPED_TRACE(std::string(modelName(model)) + " " + std::string(row.registerText));
            const forms::ParameterCaption caption = forms::parameterCaption(row, model);
            const bool number =
                std::find(numbers.begin(), numbers.end(), row.value) != numbers.end();
            EXPECT_EQ(!caption.unit.empty(), number);
            EXPECT_FALSE(caption.text.empty());
            EXPECT_TRUE(seen.insert(caption.text).second) << caption.text;
        }
    }
}

// Each value set here drives one check: -2 is a knob position shown as VR2, 35 is a plain number
// with unit × 0.1% (3.5 %), 101 falls outside the range of 012F, and 0120 is listed as unknown and
// so comes out without a value.
TEST(SetTable, ListsTheRowsThatApplyWithValueUnitMeaningAndMarks) {
    ParameterSet set;
    set.model = DeviceModel::KAV40;
    resetToDefaults(set.values, DeviceModel::KAV40);
    set.values.optionFlags = 4;  // DO rows only
    set.values.currentLimiter = -2;
    set.values.gradientLowerLimit = 35;
    set.values.heaterBreakCurrent = 101;
    set.unknownRegisters = {"0120"};

    // The second argument names registers to mark as unread. The mark does not hide the value:
    // 012A still shows 35. No row is expected for 0999, and the count of 23 would expose an extra
    // one.
    const std::vector<SetTableRow> table = setTable(set, {"012A", "0128", "0999"});
    std::vector<std::string> registers;
    for (const SetTableRow& row : table) registers.emplace_back(row.row->registerText);
    // Without options 1 and 8 the analog rows are left out; the DO rows stay.
    EXPECT_EQ(registers.size(), 23u);
    EXPECT_NE(std::find(registers.begin(), registers.end(), "0128"), registers.end());
    EXPECT_EQ(std::find(registers.begin(), registers.end(), "0135"), registers.end());
    EXPECT_EQ(std::find(registers.begin(), registers.end(), "0137"), registers.end());

    const auto at = [&](std::string_view reg) {
        for (const SetTableRow& row : table) {
            if (row.row->registerText == reg) return row;
        }
        ADD_FAILURE() << reg;
        return table.front();
    };
    // A knob takes no unit; a number does.
    EXPECT_EQ(at("012E").meaning, "VR2");
    EXPECT_EQ(at("012E").unit, "");
    EXPECT_EQ(at("012A").value, 35);
    EXPECT_EQ(at("012A").unit, "× 0.1%");
    EXPECT_EQ(at("012A").meaning, std::nullopt);
    EXPECT_TRUE(at("012A").unread);
    EXPECT_TRUE(at("0128").unread);
    EXPECT_FALSE(at("012E").unread);
    EXPECT_FALSE(at("012F").inRange);
    EXPECT_EQ(at("0120").value, std::nullopt);
    EXPECT_EQ(at("0122").caption, "警報割付 ﾋｭｰｽﾞ溶断");
}

// The same code reads differently by model: 0 is ﾘﾆｱ on the KAV30 and 4-20mA on the KAV40.
TEST(SetTable, TheKav30CallsItsFirstControlInputTypeLinear) {
    ParameterSet set;
    set.model = DeviceModel::KAV30;
    resetToDefaults(set.values, DeviceModel::KAV30);
    for (const auto& [code, meaning] :
         std::vector<std::pair<std::int16_t, std::string_view>>{{0, "ﾘﾆｱ"}, {6, "接点"}}) {
        set.values.controlInputRange = code;
        const std::vector<SetTableRow> table = setTable(set);
        // Fixes the end of the table before the next line indexes from it; the control input row
        // is expected directly before 013F.
        ASSERT_EQ(table.back().row->registerText, "013F");
        EXPECT_EQ(table[table.size() - 2].meaning, meaning);
    }
    set.model = DeviceModel::KAV40;
    set.values.controlInputRange = 0;
    for (const SetTableRow& row : setTable(set)) {
        if (row.row->registerText == "013D") {
            EXPECT_EQ(row.meaning, "4-20mA");
        }
    }
}

// The option word lives in optionFlags on the KAV40 and in currentDetectOption on the other
// models, so the conditional picks the field to assign to. No register is marked unknown, so a
// test that needs an unread one inserts it itself.
ParameterSet defaultSet(DeviceModel model, std::uint16_t options) {
    ParameterSet set;
    set.model = model;
    resetToDefaults(set.values, model);
    (model == DeviceModel::KAV40 ? set.values.optionFlags : set.values.currentDetectOption) =
        options;
    return set;
}

// What the comparison window lists: the form's captions, the register and both values with
// their units or meanings; an option word by the bits that differ; marks for the other states.
TEST(DifferenceRows, NameEachDifferenceAsTheFormAndTheReportDo) {
    using report::DifferenceCell;
    using State = DifferenceCell::State;
    // Holds its own strings, so expected rows can be written as brace lists and compared member by
    // member.
    struct Row {
        std::string caption;
        std::string reg;
        State aState;
        std::string a;
        State bState;
        std::string b;
    };
    const auto rowsOf = [](const ParameterSet& a, const ParameterSet& b) {
        std::vector<Row> rows;
        for (const report::DifferenceRow& r : report::differenceRows(compareSets(a, b), a, b)) {
            rows.push_back({r.caption, r.registerText, r.a.state, r.a.text, r.b.state, r.b.text});
        }
        return rows;
    };
    // The size check must be fatal because the loop indexes both vectors. ASSERT_EQ leaves only
    // this lambda, not the test, and it needs the lambda to return void.
    const auto same = [](const std::vector<Row>& x, const std::vector<Row>& y) {
        ASSERT_EQ(x.size(), y.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            SCOPED_TRACE(y[i].reg);
            EXPECT_EQ(x[i].caption, y[i].caption);
            EXPECT_EQ(x[i].reg, y[i].reg);
            EXPECT_EQ(x[i].aState, y[i].aState);
            EXPECT_EQ(x[i].a, y[i].a);
            EXPECT_EQ(x[i].bState, y[i].bState);
            EXPECT_EQ(x[i].b, y[i].b);
        }
    };

    const ParameterSet form = defaultSet(DeviceModel::KAV40, 15);
    // Options 15 and 13 differ only in the bit of value 2, so the option row below carries a
    // single line.
    ParameterSet device = form;
    device.values.optionFlags = 13;  // no second alarm output
    device.values.fuseBlownAlarm = 1;
    device.values.slowUpTime = 25;
    device.unknownRegisters.insert("012F");
    // Rows are expected in register order. 012F has the same value, 0, in both sets; it is listed
    // only because the device marks it unknown, which turns its side into notRead.
    same(rowsOf(form, device),
         {{"オプション情報", "0116-0119", State::value, "警報出力２ ON", State::value,
           "警報出力２ OFF"},
          {"警報割付 ﾋｭｰｽﾞ溶断", "0122", State::value, "0 AL1", State::value, "1 AL2"},
          {"ｽﾛｰｱｯﾌﾟ", "012C", State::value, "10 × 0.1sec", State::value, "25 × 0.1sec"},
          {"ﾋｰﾀ断線警報電流", "012F", State::value, "0 %", State::notRead, "未読出し"}});

    // Several bits that differ: a line each.
    const std::vector<Row> bits =
        rowsOf(defaultSet(DeviceModel::KAV40, 0), defaultSet(DeviceModel::KAV40, 9));
    // 0 and 9 differ in two bits, 8 and 1, which share one row as two lines of text. The row has
    // to exist before bits[0] is read.
    ASSERT_FALSE(bits.empty());
    same({bits[0]},
         {{"オプション情報", "0116-0119", State::value, "アナログ補助入力 OFF\nアナログ出力 OFF",
           State::value, "アナログ補助入力 ON\nアナログ出力 ON"}});

    // Another model: the model first, no option row; one register that holds different
    // parameters names both.
    const ParameterSet kav30e = defaultSet(DeviceModel::KAV30E, 1);
    const std::vector<Row> models = rowsOf(defaultSet(DeviceModel::KAV40, 4), kav30e);
    ASSERT_GE(models.size(), 2u);
    same({models[0]}, {{"機種", "", State::value, "KAV40", State::value, "KAV30E"}});
    const auto reg0129 =
        std::find_if(models.begin(), models.end(), [](const Row& r) { return r.reg == "0129"; });
    ASSERT_NE(reg0129, models.end());
    // Each side is written by its own model's meaning of 0129: a choice as code and name, a number
    // as value and unit. 1000 × 0.1% stands for 100 %.
    same({*reg0129}, {{"DO-2 / 制御入力ｽｹｰﾘﾝｸﾞ 上限値", "0129", State::value, "0 non", State::value,
                       "1000 × 0.1%"}});
    const auto reg013D =
        std::find_if(models.begin(), models.end(), [](const Row& r) { return r.reg == "013D"; });
    ASSERT_NE(reg013D, models.end());
    EXPECT_EQ(reg013D->bState, State::notApplicable);
    EXPECT_EQ(reg013D->b, "対象外");
}

}  // namespace
}  // namespace kav::model

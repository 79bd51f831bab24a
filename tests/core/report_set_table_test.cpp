#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "forms/parameter_captions.h"
#include "model/catalogue.h"
#include "report/set_table.h"

namespace kav::model {
namespace {

using report::RegisterSet;
using report::setTable;
using report::SetTableRow;

const ParamEntry& rowOf(DeviceModel model, std::string_view registerText) {
    for (const ParamEntry& row : catalogueFor(model)) {
        if (row.registerText == registerText) return row;
    }
    ADD_FAILURE() << "no row " << registerText;
    return catalogueFor(model).back();
}

// The form's words, changed per model where the layout relabels a control.
TEST(ParameterCaptions, NameEachParameterAsTheFormOfItsModelDoes) {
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
    const std::vector<std::int16_t ParameterValues::*> numbers = {
        &ParameterValues::heaterBreakCurrent, &ParameterValues::gradientLowerLimit,
        &ParameterValues::gradientUpperLimit, &ParameterValues::slowUpTime,
        &ParameterValues::slowDownTime,       &ParameterValues::currentLimiter,
        &ParameterValues::startupLimiter,     &ParameterValues::startupLimiterTime,
        &ParameterValues::scaleLow,           &ParameterValues::scaleHigh};
    for (const DeviceModel model : {DeviceModel::KAV40, DeviceModel::KAV30, DeviceModel::KAV30E}) {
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

TEST(SetTable, ListsTheRowsThatApplyWithValueUnitMeaningAndMarks) {
    ParameterSet set;
    set.model = DeviceModel::KAV40;
    resetToDefaults(set.values, DeviceModel::KAV40);
    set.values.optionFlags = 4;  // DO rows only
    set.values.currentLimiter = -2;
    set.values.gradientLowerLimit = 35;
    set.values.heaterBreakCurrent = 101;
    set.unknownRegisters = {"0120"};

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

TEST(SetTable, TheKav30CallsItsFirstControlInputTypeLinear) {
    ParameterSet set;
    set.model = DeviceModel::KAV30;
    resetToDefaults(set.values, DeviceModel::KAV30);
    for (const auto& [code, meaning] :
         std::vector<std::pair<std::int16_t, std::string_view>>{{0, "ﾘﾆｱ"}, {6, "接点"}}) {
        set.values.controlInputRange = code;
        const std::vector<SetTableRow> table = setTable(set);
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

}  // namespace
}  // namespace kav::model

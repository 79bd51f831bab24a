#include "model/catalogue.h"

#include "model/options.h"

namespace kav::model {

namespace {

// The option bits the rows need, short enough to keep one row a line.
constexpr std::uint16_t aux = options::analogAuxInput;
constexpr std::uint16_t dout = options::digitalOutput;
constexpr std::uint16_t aout = options::analogOutput;
// Used only by the two smaller models' rows, while the other three bits occur only in KAV40 and
// monitor rows. This matches optionsOf, which takes the word from a different field for the KAV40.
constexpr std::uint16_t cd = options::currentDetection;

// Labels are padded as literal text so that the 21-byte CP932 width is visible in the source.
constexpr ParamEntry kav40Rows[] = {
    {"ｷｰﾛｯｸ                ", &ParameterValues::keyLock, "0120", 0, 1, 0, 0},
    {"ﾋｭｰｽﾞ溶断警報        ", &ParameterValues::fuseBlownAlarm, "0122", 0, 2, 0, 0},
    {"電源異常警報         ", &ParameterValues::powerFaultAlarm, "0123", 0, 2, 0, 0},
    {"電流異常警報         ", &ParameterValues::currentFaultAlarm, "0124", 0, 2, 0, 0},
    {"H/W異常警報          ", &ParameterValues::hardwareFaultAlarm, "0125", 0, 2, 0, 0},
    {"温度異常警報         ", &ParameterValues::temperatureFaultAlarm, "0126", 0, 2, 0, 0},
    {"ﾋｰﾀ断線警報          ", &ParameterValues::heaterBreakAlarm, "0127", 0, 2, 0, 0},
    {"DO-1設定             ", &ParameterValues::do1Function, "0128", 0, 3, 0, dout},
    {"DO-2設定             ", &ParameterValues::do2Function, "0129", 0, 3, 0, dout},
    {"勾配下限             ", &ParameterValues::gradientLowerLimit, "012A", -2, 999, 0, 0},
    {"勾配上限選択         ", &ParameterValues::gradientUpperSelect, "012B", -2, 0, 0, 0},
    {"勾配上限設定         ", &ParameterValues::gradientUpperLimit, "011F", 1, 1000, 1000, 0},
    {"ｽﾛｰｱｯﾌﾟ時間          ", &ParameterValues::slowUpTime, "012C", 0, 999, 10, 0},
    {"ｽﾛｰﾀﾞｳﾝ時間          ", &ParameterValues::slowDownTime, "012D", 0, 999, 10, 0},
    {"電流ﾘﾐｯﾀ             ", &ParameterValues::currentLimiter, "012E", -3, 120, 100, 0},
    {"ﾋｰﾀ断線警報電流      ", &ParameterValues::heaterBreakCurrent, "012F", 0, 100, 0, 0},
    {"DI-1 ﾏﾆｭｱﾙ動作       ", &ParameterValues::di1ManualMode, "0130", 0, 2, 0, 0},
    {"DI-2 EXE設定         ", &ParameterValues::di2ExeMode, "0131", 0, 2, 0, 0},
    {"DI-3 起動時制限      ", &ParameterValues::di3StartupLimit, "0132", 0, 1, 0, 0},
    {"起動時ﾘﾐｯﾀ           ", &ParameterValues::startupLimiter, "0133", 0, 1000, 200, 0},
    {"起動時ﾘﾐｯﾀ時間       ", &ParameterValues::startupLimiterTime, "0134", 0, 999, 10, 0},
    {"ｱﾅﾛｸﾞ入力設定        ", &ParameterValues::analogInputMode, "0135", 0, 1, 0, aux},
    {"ｱﾅﾛｸﾞ出力設定        ", &ParameterValues::analogOutputMode, "0136", 0, 1, 0, aout},
    {"ｱﾅﾛｸﾞ出力ｽｹｰﾘﾝｸﾞ下限 ", &ParameterValues::scaleLow, "0137", 0, 1000, 0, aout},
    {"ｱﾅﾛｸﾞ出力ｽｹｰﾘﾝｸﾞ上限 ", &ParameterValues::scaleHigh, "0138", 0, 1000, 1000, aout},
    {"制御入力レンジ       ", &ParameterValues::controlInputRange, "013D", 0, 7, 0, 0},
    {"電源瞬停対応機能     ", &ParameterValues::powerDipFunction, "013F", 0, 1, 1, 0},
    {"                     ", nullptr, "0000", 0, 0, 0, 0},
};

// The alarm rows end at 1 here, not 2, because these models have no AL2 and code "non" as 1. The
// current limiter stops at -2 since code -3, the knob VR3, exists on the KAV40 only. Register 012C
// keeps the slowUpTime field under another label.
constexpr ParamEntry kav30Rows[] = {
    {"ｷｰﾛｯｸ                ", &ParameterValues::keyLock, "0120", 0, 1, 0, 0},
    {"電源異常警報         ", &ParameterValues::powerFaultAlarm, "0123", 0, 1, 0, cd},
    {"電流異常警報         ", &ParameterValues::currentFaultAlarm, "0124", 0, 1, 0, cd},
    {"ﾊｰﾄﾞｳｪｱ異常警報      ", &ParameterValues::hardwareFaultAlarm, "0125", 0, 1, 0, cd},
    {"ﾋｰﾀ断線警報          ", &ParameterValues::heaterBreakAlarm, "0127", 0, 1, 0, cd},
    {"勾配下限             ", &ParameterValues::gradientLowerLimit, "012A", -2, 999, 0, 0},
    {"勾配上限選択         ", &ParameterValues::gradientUpperSelect, "012B", -2, 0, 0, 0},
    {"勾配上限設定         ", &ParameterValues::gradientUpperLimit, "011F", 1, 1000, 1000, 0},
    {"変化率制限           ", &ParameterValues::slowUpTime, "012C", 0, 999, 10, 0},
    {"電流ﾘﾐｯﾀ             ", &ParameterValues::currentLimiter, "012E", -2, 120, 100, cd},
    {"ﾋｰﾀ断線警報電流      ", &ParameterValues::heaterBreakCurrent, "012F", 0, 100, 0, cd},
    {"制御入力レンジ       ", &ParameterValues::controlInputRange, "013D", 0, 6, 0, 0},
    {"電源瞬停対応機能     ", &ParameterValues::powerDipFunction, "013F", 0, 1, 1, 0},
    {"                     ", nullptr, "0000", 0, 0, 0, 0},
};

// Registers 0128 and 0129 hold the input scale here but the DO functions on the KAV40, so a
// register number has a meaning only together with its model. The two scale ranges, 0 to 200 and
// 800 to 1000, cannot overlap, which keeps the lower limit below the upper one.
constexpr ParamEntry kav30ERows[] = {
    {"ｷｰﾛｯｸ                ", &ParameterValues::keyLock, "0120", 0, 1, 0, 0},
    {"電源異常警報         ", &ParameterValues::powerFaultAlarm, "0123", 0, 1, 0, cd},
    {"電流異常警報         ", &ParameterValues::currentFaultAlarm, "0124", 0, 1, 0, cd},
    {"ﾊｰﾄﾞｳｪｱ異常警報      ", &ParameterValues::hardwareFaultAlarm, "0125", 0, 1, 0, cd},
    {"ﾋｰﾀ断線警報          ", &ParameterValues::heaterBreakAlarm, "0127", 0, 1, 0, cd},
    {"制御入力ｽｹｰﾙ下限     ", &ParameterValues::scaleLow, "0128", 0, 200, 0, 0},
    {"制御入力ｽｹｰﾙ上限     ", &ParameterValues::scaleHigh, "0129", 800, 1000, 1000, 0},
    {"勾配下限             ", &ParameterValues::gradientLowerLimit, "012A", -2, 999, 0, 0},
    {"勾配上限選択         ", &ParameterValues::gradientUpperSelect, "012B", -2, 0, 0, 0},
    {"勾配上限設定         ", &ParameterValues::gradientUpperLimit, "011F", 1, 1000, 1000, 0},
    {"ｽﾛｰｱｯﾌﾟ時間          ", &ParameterValues::slowUpTime, "012C", 0, 999, 10, 0},
    {"ｽﾛｰﾀﾞｳﾝ時間          ", &ParameterValues::slowDownTime, "012D", 0, 999, 10, 0},
    {"電流ﾘﾐｯﾀ             ", &ParameterValues::currentLimiter, "012E", -2, 120, 100, cd},
    {"ﾋｰﾀ断線警報電流      ", &ParameterValues::heaterBreakCurrent, "012F", 0, 100, 0, cd},
    {"電源瞬停対応機能     ", &ParameterValues::powerDipFunction, "013F", 0, 1, 1, 0},
    {"                     ", nullptr, "0000", 0, 0, 0, 0},
};

}  // namespace

const std::span<const ParamEntry> catalogueKav40{kav40Rows};
const std::span<const ParamEntry> catalogueKav30{kav30Rows};
const std::span<const ParamEntry> catalogueKav30E{kav30ERows};

std::span<const ParamEntry> catalogueFor(DeviceModel model) {
    switch (model) {
        case DeviceModel::KAV40:
            return catalogueKav40;
        case DeviceModel::KAV30:
            return catalogueKav30;
        // Any value other than the two above gets the KAV30E table, so the result is never empty.
        default:
            return catalogueKav30E;
    }
}

// One shared bit is enough, and a mask of 0 means the row needs no option. The terminator also has
// mask 0 and passes, so check isTerminator first.
bool rowApplies(const ParamEntry& row, std::uint16_t optionWord) {
    return row.optionMask == 0 || (row.optionMask & optionWord) != 0;
}

std::uint16_t optionsOf(const ParameterValues& values, DeviceModel model) {
    return model == DeviceModel::KAV40 ? values.optionFlags : values.currentDetectOption;
}

// Fields without a row in the model's table keep their old value; a KAV30 reset, for example,
// leaves slowDownTime and both scale fields alone.
void resetToDefaults(ParameterValues& values, DeviceModel currentModel) {
    for (const ParamEntry& row : catalogueFor(currentModel)) {
        // Must come before the assignment, because the terminator's member pointer is null and
        // writing through it is undefined.
        if (row.isTerminator()) break;
        values.*row.value = row.defaultValue;
    }
    // With both words at 0, rows that carry an option mask stop applying until the options are set
    // again.
    values.optionFlags = 0;
    values.currentDetectOption = 0;
}

// Decodes each character to its code point and adds up the widths. "DO-1設定" gives 4 + 2 * 2 = 8,
// so its label needs 13 blanks to reach 21.
int cp932Width(std::string_view utf8) {
    int width = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 1;
        char32_t code = lead;
        // Tested from the highest lead byte down, since a four-byte lead would also satisfy the
        // lower limits. Each mask keeps only the payload bits of the lead.
        if (lead >= 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xC0) {
            length = 2;
            code = lead & 0x1F;
        }
        // Each following byte adds six bits: EF BD B7 becomes 0xFF77, the half-width ｷ. The size
        // test keeps a sequence cut off at the end from being read past the text.
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        // The voiced sound marks lie in this range too, so ﾀﾞ counts as two characters of one byte
        // each.
        const bool halfWidthKatakana = code >= 0xFF61 && code <= 0xFF9F;
        width += (code < 0x80 || halfWidthKatakana) ? 1 : 2;
        i += length;
    }
    return width;
}

}  // namespace kav::model

#include "model/parameter_meaning.h"

#include <array>

#include "forms/form_texts.h"

namespace kav::model {

namespace {

namespace t = forms::texts;

using Field = std::int16_t ParameterValues::*;

// Codes 0..n-1 in order.
struct Choices {
    Field field;
    std::vector<const char*> kav40;  // empty: the field is a number on the KAV40
    std::vector<const char*> small;  // the KAV30 and KAV30E
};

// Fields whose negative codes select a knob instead of a number.
struct KnobCodes {
    Field field;
    std::array<const char*, 3> minusOneToMinusThree;
};

const std::vector<Choices>& choiceTable() {
    static const std::vector<Choices> table = {
        {&ParameterValues::keyLock, {t::off, t::on}, {t::off, t::on}},
        {&ParameterValues::fuseBlownAlarm, {t::al1, t::al2, t::non}, {t::al1, t::al2, t::non}},
        {&ParameterValues::powerFaultAlarm, {t::al1, t::al2, t::non}, {t::al1, t::non}},
        {&ParameterValues::currentFaultAlarm, {t::al1, t::al2, t::non}, {t::al1, t::non}},
        {&ParameterValues::hardwareFaultAlarm, {t::al1, t::al2, t::non}, {t::al1, t::non}},
        {&ParameterValues::temperatureFaultAlarm,
         {t::al1, t::al2, t::non},
         {t::al1, t::al2, t::non}},
        {&ParameterValues::heaterBreakAlarm, {t::al1, t::al2, t::non}, {t::al1, t::non}},
        {&ParameterValues::do1Function, {t::non, t::sty, t::exe, t::hb}, {}},
        {&ParameterValues::do2Function, {t::non, t::sty, t::exe, t::hb}, {}},
        {&ParameterValues::di1ManualMode, {t::non, t::pos, t::inv}, {}},
        {&ParameterValues::di2ExeMode, {t::non, t::pos, t::inv}, {}},
        {&ParameterValues::di3StartupLimit, {t::non, t::pos}, {}},
        {&ParameterValues::analogInputMode, {t::nonUpper, t::gain}, {}},
        {&ParameterValues::analogOutputMode, {t::outp, t::inpt}, {}},
        {&ParameterValues::controlInputRange,
         {t::range4to20mA, t::range0to20mA, t::range0to1V, t::range1to5V, t::range0to10V,
          t::potentiometer, t::contact, t::voltagePulse},
         // The KAV30's form calls its first type linear.
         {t::linear, t::range0to20mA, t::range0to1V, t::range1to5V, t::range0to10V,
          t::potentiometer, t::contact, t::voltagePulse}},
        {&ParameterValues::powerDipFunction, {t::off, t::on}, {t::off, t::on}},
    };
    return table;
}

const std::vector<KnobCodes>& knobTable() {
    static const std::vector<KnobCodes> table = {
        {&ParameterValues::gradientLowerLimit, {t::vr1, t::vr2, nullptr}},
        {&ParameterValues::gradientUpperSelect, {t::vr1, t::vr2, nullptr}},
        {&ParameterValues::currentLimiter, {t::vr1, t::vr2, t::vr3}},
    };
    return table;
}

}  // namespace

std::optional<std::string_view> choiceMeaning(const ParamEntry& row, DeviceModel model,
                                              std::int16_t value) {
    if (row.value == &ParameterValues::gradientUpperSelect && value == 0) return t::settingOnly;
    for (const KnobCodes& knob : knobTable()) {
        if (knob.field != row.value) continue;
        // A knob the model lacks (VR3 on the smaller models) lies below the row's range.
        if (value >= -3 && value <= -1 && value >= row.minValue &&
            knob.minusOneToMinusThree[-value - 1] != nullptr) {
            return knob.minusOneToMinusThree[-value - 1];
        }
        return std::nullopt;
    }
    for (const Choices& choices : choiceTable()) {
        if (choices.field != row.value) continue;
        const auto& names = layoutModel(model) == DeviceModel::KAV40 ? choices.kav40 : choices.small;
        if (value >= 0 && static_cast<std::size_t>(value) < names.size()) return names[value];
        return std::nullopt;
    }
    return std::nullopt;
}

std::string_view trimmedLabel(const ParamEntry& row) {
    std::string_view label = row.label;
    while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
    return label;
}

bool inDeclaredRange(const ParamEntry& row, std::int16_t value) {
    return value >= row.minValue && value <= row.maxValue;
}

std::vector<OptionBit> decodeOptions(DeviceModel model, std::uint16_t word) {
    if (layoutModel(model) != DeviceModel::KAV40) {
        return {{1, t::currentDetection, (word & 1) != 0}};
    }
    std::vector<OptionBit> bits = {{1, t::analogAuxInput, false},
                                   {2, t::alarmOutput2, false},
                                   {4, t::digitalOutput, false},
                                   {8, t::analogOutputOption, false}};
    for (OptionBit& b : bits) b.on = (word & b.bit) != 0;
    return bits;
}

}  // namespace kav::model

#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "model/device_model.h"
#include "model/parameter_values.h"

// Which code means which choice, per model, and each choice's name as the form shows it. The
// form's radios, its input rules, kavctl's show and the parameter meanings all read this.
namespace kav::model::choices {

inline constexpr const char* off = "OFF";
inline constexpr const char* on = "ON";
inline constexpr const char* al1 = "AL1";
inline constexpr const char* al2 = "AL2";
inline constexpr const char* non = "non";
inline constexpr const char* sty = "STY";
inline constexpr const char* exe = "EXE";
inline constexpr const char* hb = "HB";
inline constexpr const char* pos = "POS";
inline constexpr const char* inv = "INV";
inline constexpr const char* nonUpper = "NON";
inline constexpr const char* gain = "GAIN";
inline constexpr const char* outp = "OUTP";
inline constexpr const char* inpt = "INPT";
inline constexpr const char* range4to20mA = "4-20mA";
// The smaller models' forms call their first control input type linear.
inline constexpr const char* linear = "ﾘﾆｱ";
inline constexpr const char* range0to20mA = "0-20mA";
inline constexpr const char* range0to1V = "0-1V";
inline constexpr const char* range1to5V = "1-5V";
inline constexpr const char* range0to10V = "0-10V";
inline constexpr const char* potentiometer = "ﾎﾟﾃﾝｼｮ";
inline constexpr const char* contact = "接点";
inline constexpr const char* voltagePulse = "電圧ﾊﾟﾙｽ";
inline constexpr const char* vr1 = "VR1";
inline constexpr const char* vr2 = "VR2";
inline constexpr const char* vr3 = "VR3";
inline constexpr const char* settingOnly = "勾配上限設定のみ";

using Field = std::int16_t ParameterValues::*;

// A parameter whose value codes one of a few choices, listed in the form's order; on the KAV40
// the position is the code.
struct CodedChoices {
    Field field;
    std::span<const char* const> names;
    // An alarm the smaller models assign to AL1 or to nothing: they code "non" (the third
    // choice) as 1, the code the KAV40 gives AL2, and have no AL2.
    bool smallModelsCodeNonAsOne = false;
};

inline constexpr const char* alarmNames[] = {al1, al2, non};
inline constexpr const char* offOn[] = {off, on};
inline constexpr const char* doNames[] = {non, sty, exe, hb};
inline constexpr const char* diNames[] = {non, pos, inv};
inline constexpr const char* di3Names[] = {non, pos};
inline constexpr const char* analogInputNames[] = {nonUpper, gain};
inline constexpr const char* analogOutputNames[] = {outp, inpt};
// Two current types, then six voltage types.
inline constexpr const char* controlInputNames[] = {range4to20mA, range0to20mA, range0to1V,
                                                    range1to5V,   range0to10V,  potentiometer,
                                                    contact,      voltagePulse};
inline constexpr int currentInputTypes = 2;

inline constexpr CodedChoices keyLock{&ParameterValues::keyLock, offOn};
inline constexpr CodedChoices alarms[] = {
    {&ParameterValues::fuseBlownAlarm, alarmNames, false},
    {&ParameterValues::powerFaultAlarm, alarmNames, true},
    {&ParameterValues::currentFaultAlarm, alarmNames, true},
    {&ParameterValues::hardwareFaultAlarm, alarmNames, true},
    {&ParameterValues::temperatureFaultAlarm, alarmNames, false},
    {&ParameterValues::heaterBreakAlarm, alarmNames, true},
};
inline constexpr CodedChoices do1{&ParameterValues::do1Function, doNames};
inline constexpr CodedChoices do2{&ParameterValues::do2Function, doNames};
inline constexpr CodedChoices di1{&ParameterValues::di1ManualMode, diNames};
inline constexpr CodedChoices di2{&ParameterValues::di2ExeMode, diNames};
inline constexpr CodedChoices di3{&ParameterValues::di3StartupLimit, di3Names};
inline constexpr CodedChoices analogInput{&ParameterValues::analogInputMode, analogInputNames};
inline constexpr CodedChoices analogOutput{&ParameterValues::analogOutputMode, analogOutputNames};
inline constexpr CodedChoices controlInput{&ParameterValues::controlInputRange, controlInputNames};
inline constexpr CodedChoices powerDip{&ParameterValues::powerDipFunction, offOn};

// The code that choice `index` stands for on `model`.
constexpr std::int16_t codeOf(const CodedChoices& c, int index, DeviceModel model) {
    const bool small = layoutModel(model) != DeviceModel::KAV40;
    return static_cast<std::int16_t>(c.smallModelsCodeNonAsOne && small && index == 2 ? 1 : index);
}

// The choice `code` stands for on `model`; nullopt for a code no choice has there.
constexpr std::optional<int> choiceOf(const CodedChoices& c, std::int16_t code, DeviceModel model) {
    const bool small = layoutModel(model) != DeviceModel::KAV40;
    if (c.smallModelsCodeNonAsOne && small) {
        if (code == 0) return 0;
        if (code == 1) return 2;
        return std::nullopt;
    }
    if (code < 0 || static_cast<std::size_t>(code) >= c.names.size()) return std::nullopt;
    return code;
}

// Parameters whose codes -1..-3 take the value from a setting knob instead of a number; a
// knob the parameter cannot take is nullptr.
struct KnobCodes {
    Field field;
    const char* minusOneToMinusThree[3];
};

inline constexpr KnobCodes knobs[] = {
    {&ParameterValues::gradientLowerLimit, {vr1, vr2, nullptr}},
    {&ParameterValues::gradientUpperSelect, {vr1, vr2, nullptr}},
    {&ParameterValues::currentLimiter, {vr1, vr2, vr3}},
};
// gradientUpperSelect 0: the upper limit is the setting alone.
inline constexpr std::int16_t settingOnlyCode = 0;

}  // namespace kav::model::choices

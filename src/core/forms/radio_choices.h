#pragma once

#include <cstdint>
#include <span>

#include "forms/form_ids.h"
#include "model/parameter_values.h"

// The form's choices whose code is the position of the radio: the radios in code order, the
// first standing for 0. The form's passes and its input rules read the same lists.
namespace kav::forms::radios {

inline constexpr int fuseBlown[] = {ids::fuseBlownAl1, ids::fuseBlownAl2, ids::fuseBlownNon};
inline constexpr int powerFault[] = {ids::powerFaultAl1, ids::powerFaultAl2, ids::powerFaultNon};
inline constexpr int currentFault[] = {ids::currentFaultAl1, ids::currentFaultAl2,
                                       ids::currentFaultNon};
inline constexpr int hardwareFault[] = {ids::hardwareFaultAl1, ids::hardwareFaultAl2,
                                        ids::hardwareFaultNon};
inline constexpr int temperatureFault[] = {ids::temperatureFaultAl1, ids::temperatureFaultAl2,
                                           ids::temperatureFaultNon};
inline constexpr int heaterBreak[] = {ids::heaterBreakAl1, ids::heaterBreakAl2,
                                      ids::heaterBreakNon};
inline constexpr int do1[] = {ids::do1Non, ids::do1Sty, ids::do1Exe, ids::do1Hb};
inline constexpr int do2[] = {ids::do2Non, ids::do2Sty, ids::do2Exe, ids::do2Hb};
inline constexpr int di1[] = {ids::di1Non, ids::di1Pos, ids::di1Inv};
inline constexpr int di2[] = {ids::di2Non, ids::di2Pos, ids::di2Inv};
inline constexpr int di3[] = {ids::di3Non, ids::di3Pos};
inline constexpr int analogInput[] = {ids::analogInputNon, ids::analogInputGain};
inline constexpr int analogOutput[] = {ids::analogOutputOutp, ids::analogOutputInpt};
// Two current types, then six voltage types.
inline constexpr int controlInput[] = {
    ids::controlInput4to20mA, ids::controlInput0to20mA,      ids::controlInput0to1V,
    ids::controlInput1to5V,   ids::controlInput0to10V,       ids::controlInputPotentiometer,
    ids::controlInputContact, ids::controlInputVoltagePulse,
};
inline constexpr int powerDip[] = {ids::powerDipOff, ids::powerDipOn};

inline constexpr std::span<const int> currentTypes = std::span(controlInput).first(2);
inline constexpr std::span<const int> voltageTypes = std::span(controlInput).subspan(2);

struct IndexedChoice {
    std::int16_t model::ParameterValues::*field;
    std::span<const int> radios;
    // An alarm whose "non" (the third radio) the smaller models code as 1, as they code AL2.
    bool smallModelsCodeNonAsOne = false;
};

inline constexpr IndexedChoice alarms[] = {
    {&model::ParameterValues::fuseBlownAlarm, fuseBlown, false},
    {&model::ParameterValues::powerFaultAlarm, powerFault, true},
    {&model::ParameterValues::currentFaultAlarm, currentFault, true},
    {&model::ParameterValues::hardwareFaultAlarm, hardwareFault, true},
    {&model::ParameterValues::temperatureFaultAlarm, temperatureFault, false},
    {&model::ParameterValues::heaterBreakAlarm, heaterBreak, true},
};

inline constexpr IndexedChoice others[] = {
    {&model::ParameterValues::do1Function, do1},
    {&model::ParameterValues::do2Function, do2},
    {&model::ParameterValues::di1ManualMode, di1},
    {&model::ParameterValues::di2ExeMode, di2},
    {&model::ParameterValues::di3StartupLimit, di3},
    {&model::ParameterValues::analogInputMode, analogInput},
    {&model::ParameterValues::analogOutputMode, analogOutput},
    {&model::ParameterValues::controlInputRange, controlInput},
    {&model::ParameterValues::powerDipFunction, powerDip},
};

}  // namespace kav::forms::radios

#pragma once

#include <cstdint>
#include <span>

#include "forms/form_ids.h"
#include "model/choices.h"

// The form's radios for the coded choices of model/choices.h, in the choices' order. The form's
// passes and its input rules read the same lists; what code a radio stands for is the model's.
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

inline constexpr std::span<const int> currentTypes =
    std::span(controlInput).first(model::choices::currentInputTypes);
inline constexpr std::span<const int> voltageTypes =
    std::span(controlInput).subspan(model::choices::currentInputTypes);

// The radios of a coded choice, one per choice in the model's order.
struct IndexedChoice {
    const model::choices::CodedChoices* choices;
    std::span<const int> radios;

    constexpr model::choices::Field field() const { return choices->field; }
};

namespace c = model::choices;

inline constexpr IndexedChoice alarms[] = {
    {&c::alarms[0], fuseBlown},        {&c::alarms[1], powerFault},
    {&c::alarms[2], currentFault},     {&c::alarms[3], hardwareFault},
    {&c::alarms[4], temperatureFault}, {&c::alarms[5], heaterBreak},
};

inline constexpr IndexedChoice others[] = {
    {&c::do1, do1},
    {&c::do2, do2},
    {&c::di1, di1},
    {&c::di2, di2},
    {&c::di3, di3},
    {&c::analogInput, analogInput},
    {&c::analogOutput, analogOutput},
    {&c::controlInput, controlInput},
    {&c::powerDip, powerDip},
};

}  // namespace kav::forms::radios

namespace kav::forms::radios {

// One radio for each choice the model names.
constexpr bool everyChoiceHasItsRadio() {
    for (const IndexedChoice& g : alarms) {
        if (g.radios.size() != g.choices->names.size()) return false;
    }
    for (const IndexedChoice& g : others) {
        if (g.radios.size() != g.choices->names.size()) return false;
    }
    return true;
}
static_assert(everyChoiceHasItsRadio());

}  // namespace kav::forms::radios

#pragma once

#include <span>

namespace kav::forms {

// The radio sets of the form: each is one exclusive group of its own.
enum class RadioSet {
    none,
    keyLock,
    fuseBlown,
    powerFault,
    currentFault,
    hardwareFault,
    temperatureFault,
    heaterBreak,
    gradientLower,
    gradientUpperSelect,
    currentLimiter,
    do1,
    do2,
    di1,
    di2,
    di3,
    analogInput,
    analogOutput,
    currentVoltage,
    controlInput,
    powerDip,
};

enum class ControlKind { group, radio, digitsEdit, textEdit, upDown, label, check, icon };

// One control of the form, placed in dialog units of the 395 x 381 unit form. An up-down takes
// its place from its buddy; an icon has its picture's size.
struct TemplateControl {
    ControlKind kind;
    int id;  // 0 for the controls that rules never name
    const char* text;
    int x, y, w, h;
    RadioSet set = RadioSet::none;
    int buddy = 0;
};

std::span<const TemplateControl> formTemplate();

// The focus chain in visual order: the fields, the option boxes and every radio (each radio
// group is one stop, at its checked radio).
std::span<const int> formTabOrder();

inline constexpr int formUnitsWide = 395;
inline constexpr int formUnitsHigh = 381;
inline constexpr int formPixelsWide = 675;
inline constexpr int formPixelsHigh = 575;

}  // namespace kav::forms

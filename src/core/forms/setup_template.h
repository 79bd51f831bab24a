#pragma once

#include <span>

namespace kav::forms {

enum class SetupControlKind { group, radio, check, edit, upDown, button };

// The exclusive radio groups of the settings dialog.
enum class SetupRadioGroup {
    none,
    port,
    parity,
    timeout,
    sampling,
    duration,
    speed,
    stopBits,
    protocol
};

// One control of the settings dialog, placed in dialog units of its 343 x 109 unit area. An
// up-down takes its place from the edit it is bound to.
struct SetupControl {
    SetupControlKind kind;
    int id;  // 0 for the group boxes that nothing names
    const char* text;
    int x, y, w, h;
    SetupRadioGroup group = SetupRadioGroup::none;
    bool hidden = false;
};

std::span<const SetupControl> setupTemplate();

inline constexpr int setupUnitsWide = 343;
inline constexpr int setupUnitsHigh = 109;
// The raw TCP note under the controls: the dialog grows by its height only while it shows.
inline constexpr int fixedLineNoteY = 106;
inline constexpr int fixedLineNoteHigh = 20;

}  // namespace kav::forms

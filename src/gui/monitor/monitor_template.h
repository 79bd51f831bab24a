#pragma once

#include <span>
#include <string_view>

#include "model/device_model.h"

namespace kav::gui::monitor {

enum class MonitorControlKind {
    button,
    defaultButton,
    check,
    progress,
    text,     // a label, left-aligned
    value,    // a centred value text in a sunken box
    caption,  // a centred caption above a lamp
    box,      // a sunken frame behind lamps
    lamp,     // a 16 x 16 picture of an image list
    marker,
};

// One control of the monitor window, placed in pixels of its 630 x 280 client area; controls
// placed below that area are part of the layout but never seen.
struct MonitorControl {
    MonitorControlKind kind;
    int id;
    std::string_view text;
    int x, y, w, h;
};

std::span<const MonitorControl> monitorTemplate();

// The controls a start with this model hides; a KAV40 start shows them all again.
std::span<const int> controlsHiddenFor(model::DeviceModel model);

}  // namespace kav::gui::monitor

#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "model/device_model.h"
#include "monitor/lamps.h"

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
// placed below that area are part of the layout but never seen. A control that belongs to a
// monitor row or a lamp is shown for the models that have that row or lamp.
struct MonitorControl {
    MonitorControlKind kind;
    int id;
    std::string_view text;
    int x, y, w, h;
    std::optional<std::size_t> row{};  // index in the monitor table
    std::optional<kav::monitor::Lamp> lamp{};
};

std::span<const MonitorControl> monitorTemplate();

// Whether a start with this model shows the control; the window opens with every one shown.
bool shownFor(const MonitorControl& control, model::DeviceModel model);

}  // namespace kav::gui::monitor

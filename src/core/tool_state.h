#pragma once

#include "link/comm_log.h"
#include "netline/line_port.h"
#include "model/comm_settings.h"
#include "model/device_model.h"
#include "model/parameter_values.h"
#include "model/tool_preferences.h"

namespace kav {

// The program-wide state: owned by the application and passed by reference. The port is the
// programs' line port (a local serial device or a network line, whichever the COM number or
// the device leads to) unless the state is made with another (a test's scripted port).
struct ToolState {
    ToolState() = default;
    explicit ToolState(link::Port& otherPort) : port(otherPort) {}
    ToolState(const ToolState&) = delete;
    ToolState& operator=(const ToolState&) = delete;

    model::ParameterValues values;
    model::DeviceModel currentModel = model::DeviceModel::KAV40;
    model::CommSettings settings;
    model::WorkingPaths paths;
    netline::LinePort linePort;
    link::Port& port = linePort;
    link::CommLog commLog;
    model::ToolPreferences preferences;
    // The seconds of the local time at the last recording step (-1: no local time), kept from
    // one recording to the next.
    int recordingLastSecond = 0;
};

}  // namespace kav

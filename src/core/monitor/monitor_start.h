#pragma once

#include <functional>
#include <optional>

#include "link/transactions.h"
#include "model/device_model.h"
#include "monitor/device_identity.h"
#include "monitor/graph_scaling.h"
#include "monitor/monitor_state.h"
#include "monitor/recording.h"

namespace kav::monitor {

// What a start found. The window's title follows the identity (monitorTitle); a known model
// lays the window out for itself with its output lamps' caption (outputLampsCaption), and the
// output row's caption follows outputCaption.
struct StartResult {
    // nullopt: neither 0110 nor 0119 answered normally; title, layout and captions stay.
    std::optional<DeviceIdentity> identity;
    GraphScaling scaling;   // handed to the trend graph
    bool cutShort = false;  // a stop came first: nothing of it is shown, nor kept in the state
};

// The monitor's part of a start once the port is open (or open again): forgets the latest
// values and any lost contact or line, rewinds the rows, identifies the device and, for a
// KAV40, reads its control mode, input range, options and scaling values. The monitor's own reads
// go through `unlogged`; the option query is entered in the communication log through `logged`, as
// it is everywhere. When `stopAsked` holds after an exchange, the start-up reads end there
// (`cutShort`).
StartResult startMonitor(MonitorState& state, link::LinkSession& unlogged,
                         link::LinkSession& logged, const std::function<bool()>& stopAsked = {});

// The monitor's part of a stop: the recording ends with the lines written so far, and the rows
// start again from the first at the next start.
void stopMonitor(MonitorState& state, Recorder& recorder);

}  // namespace kav::monitor

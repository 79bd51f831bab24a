#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "link/transactions.h"
#include "monitor/lamps.h"
#include "monitor/monitor_state.h"

namespace kav::monitor {

struct DecodedValue {
    std::string text;                // for the row's value control
    int value;                       // what the recording and the graph receive
    std::vector<LampSetting> lamps;  // only after a good reply to 0108 or 0109
};

// What one reply to the monitored register `registerText` shows, given the start-up values in
// `state` and what the load current row shows at this moment.
DecodedValue decodeValue(const MonitorState& state, std::string_view registerText,
                         const link::ReadResult& reply);

}  // namespace kav::monitor

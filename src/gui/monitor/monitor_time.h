#pragma once

#include "monitor/session_time.h"

namespace kav::gui::monitor {

// What paces the trend graph's repaints. The tool's is a timer on the UI thread: a first tick
// after graphIds::firstTickMs, then one every graphIds::tickMs. `stepped` runs none: whoever
// owns the graph calls its tick() (a test on the line's own time, kavdoc's photographs), so
// nothing waits on real time.
enum class GraphTicks { timer, stepped };

// The monitor window's time: its run's clock and waits (the ticks, the pauses; none: the
// steady clock) and the pace of its graph.
struct MonitorTime {
    kav::monitor::SessionTime* session = nullptr;
    GraphTicks graph = GraphTicks::timer;
};

}  // namespace kav::gui::monitor

#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "manual/quiet_messages.h"
#include "sim/pty_server.h"
#include "sim/regulator.h"
#include "tool_state.h"

namespace kav::gui::monitor {
class MonitorWindow;
class TrendGraphWindow;
}  // namespace kav::gui::monitor

namespace kav::manual {

// The regulator the monitor pictures show: a simulated KAV40 with all options in control mode
// V-FB with a voltage scale of 250 V, so the output reaches 80 % where the input reaches 100 %.
// Its clock moves by one polling period per monitored value read (its process ten times slower
// than kavsim's), so each value is the one a monitor running in real time reads, however fast
// the replay runs. `startSeconds`: its time at the first such read.
std::unique_ptr<sim::Regulator> simulatedKav40(double startSeconds);

// The real monitor window polling `regulator` over a pty linked as COM1 of `sharedFolder`.
class SimulatedMonitor {
public:
    SimulatedMonitor(sim::Regulator& regulator, const QString& sharedFolder);
    ~SimulatedMonitor();
    SimulatedMonitor(const SimulatedMonitor&) = delete;
    SimulatedMonitor& operator=(const SimulatedMonitor&) = delete;

    // Presses "モニタ開始" and runs until `done(row)` holds after the poll of `row`; false with
    // a reason on stderr when the port did not open or the run took too long.
    bool runUntil(const std::function<bool(int row)>& done);

    gui::monitor::MonitorWindow& window() { return *window_; }

private:
    std::unique_ptr<sim::PtyServer> server_;
    ToolState state_;
    QuietMessages messages_;
    std::unique_ptr<gui::monitor::MonitorWindow> window_;
};

// Hands `graph` the pairs of `cycles` polling cycles of a monitor start and run against
// `regulator`: the monitor's own identification, polling and decoding, with the frames passed
// to the simulator in this process instead of over a line, whose read timeout would make a
// long run last as long as it does in real time. Ticks the graph (made with stepped ticks) after
// each pair, so that it takes each one up.
// False with a reason on stderr when the run went wrong.
bool feedTrendGraph(gui::monitor::TrendGraphWindow& graph, sim::Regulator& regulator, int cycles);

}  // namespace kav::manual

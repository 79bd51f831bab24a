#pragma once

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/complaints.h"
#include "cli/monitor_lines.h"
#include "cli/monitor_options.h"
#include "cli/terminal_size.h"
#include "link/port.h"
#include "monitor/line_monitor.h"
#include "monitor/session_time.h"

namespace kav::cli {

// What kavctl monitor runs with; a test hands in a scripted port, scripted time and clock.
struct MonitorDeps {
    link::Port& port;
    monitor::SessionTime& time;
    WallClock wallClock;
    bool terminal;  // stdout is a terminal: the table instead of lines
    // Called with the monitor just before it runs: whoever may stop it takes it here.
    std::function<void(monitor::LineMonitor&)> beforeRun;
    std::function<void()> afterRun;  // before the monitor goes
    // The publisher's log lines, from its own thread; none: written to `err`, which must then
    // take lines from two threads (std::cerr does).
    std::function<void(const std::string&)> publishLog = {};
    // The terminal's size for the table, asked before its first drawing and after each resize;
    // none: 80 × 24.
    std::function<TerminalSize()> terminalSize = {};
    // Set from any thread (the signal watcher) once the terminal was resized: at its next tick
    // the run draws the table anew, fitted to the new size.
    std::atomic<bool> terminalResized{false};
};

// kavctl monitor; returns the exit status.
int runMonitor(const MonitorOptions& options, std::ostream& out, Complaints& complaints,
               std::ostream& err, MonitorDeps& deps);
// The same from the whole command line, "monitor" among its arguments.
int runMonitor(const std::vector<std::string>& args, std::ostream& out, Complaints& complaints,
               std::ostream& err, MonitorDeps& deps);

// kavctl monitor on the serial port, the steady clock and the local time, stopped by SIGINT
// or SIGTERM; `terminal` when `out` is a terminal.
int runMonitorCommand(const MonitorOptions& options, std::ostream& out, std::ostream& err,
                      Complaints& complaints, bool terminal);

}  // namespace kav::cli

#pragma once

#include <atomic>
#include <string>

#include "link/link.h"
#include "monitor/local_clock.h"
#include "monitor/monitor_start.h"
#include "monitor/monitor_state.h"
#include "monitor/monitor_tick.h"
#include "monitor/recording.h"
#include "monitor/session_time.h"
#include "monitor/tick_grid.h"
#include "tool_state.h"
#include "user_messages.h"

namespace kav::monitor {

// The line a session opens and closes: the tool's serial port, or a test's script.
class MonitorLine {
public:
    virtual ~MonitorLine() = default;
    // False when it did not open; the user has then been told why.
    virtual bool open() = 0;
    // After the line was lost: the same line again (the device the open reached, never
    // another), telling nobody; false while it is not back.
    virtual bool reopen() = 0;
    virtual void close() = 0;
    virtual link::Link& link() = 0;
};

// What a run changes in the window, in the order it happens.
class MonitorView {
public:
    virtual ~MonitorView() = default;
    // The port is open: the button reads "モニタ終了", the check box is disabled, the bar goes
    // to 0 and the status line shows `statusText` (the recording's, or nothing).
    virtual void opened(const std::string& statusText) = 0;
    // The device is identified: title, layout, labels and the graph's scaling; the graph is
    // cleared.
    virtual void identified(const StartResult& result) = 0;
    virtual void polled(const TickResult& tick) = 0;
    // Stopped: the check box unticked and enabled, the status line empty, the bar at 0, the
    // button "モニタ開始", every row marker dark and the graph's pending pair dropped.
    virtual void stopped() = 0;
};

enum class RunEnd { notOpened, stopped, closed };

// Where the window's commands stand: stopped (no run), running, and a run that was asked to
// stop or to close and has not ended yet.
enum class SessionPhase { stopped, running, stopping, closing };

inline constexpr std::chrono::milliseconds waitBeforeFirstTick{100};
inline constexpr std::chrono::milliseconds waitAfterStop{200};

// The monitor's sequencing, from the start command to the stop or the window's close: open the
// port, start the recording, identify the device with its start-up reads, wait 100 ms, then one
// tick every 200 ms (a tick that overruns its period is followed by the next at once, never by
// two), and at the end stop (port closed, then 200 ms) or close (recording and port closed).
// When the line is lost, the port is closed and the ticks go on without exchanges (the rows
// and the recording take them as not answered) while the line is opened again with a backoff;
// once it is back the device is identified anew and polled as before.
//
// Threads: run() blocks for the whole run and is meant for a worker thread; every call it makes
// to the line, the view, `messages` and the clock is made on that thread, and the view's calls
// are expected to return once the window has taken them. requestStop() and requestClose() may
// be called from any thread and never block: the run acts on them as soon as the exchange in
// flight has ended (an exchange is never cut in half) and cuts any wait short. state(),
// recorder() and closeIdle() are for the thread that owns the session, while no run goes.
// The commands (startStopCommand, closeCommand, runEnded, phase) are for the owner's thread
// alone, at any time.
class MonitorSession {
public:
    MonitorSession(ToolState& tool, MonitorLine& line, MonitorView& view, UserMessages& messages,
                   LocalClock clock, SessionTime& time);

    // `record`: the check box was ticked. Returns how the run ended; a stop or close asked for
    // before it began is acted on once the port is open.
    RunEnd run(bool record);
    void requestStop();
    void requestClose();

    // The window closes while no run goes: the recording file and the port are closed.
    void closeIdle();

    // The start/stop command. True when a run is to begin: the owner then calls run() on a
    // worker. While running it asks the run to stop; while a stop or close is pending it does
    // nothing, since the run acts once the exchange in flight has ended.
    bool startStopCommand();
    // The close command. True when the window may end at once (no run went: the recording file
    // and the port are closed); otherwise the run is asked to close and runEnded() says when.
    bool closeCommand();
    // The owner has seen run() return `end`. True when the window is to end now: the run was
    // closed, or a close was asked for while it was already ending (then it is closed here).
    bool runEnded(RunEnd end);
    SessionPhase phase() const { return phase_; }

    const MonitorState& state() const { return state_; }
    const Recorder& recorder() const { return recorder_; }

private:
    enum Asked { none, stop, close };

    bool stopAsked() const { return asked_.load(std::memory_order_acquire) != none; }
    bool closeAsked() const { return asked_.load(std::memory_order_acquire) == close; }
    void wait(std::chrono::milliseconds span, bool onlyForClose);
    void identify(link::LinkSession& unlogged, link::LinkSession& logged);
    RunEnd finish();

    ToolState& tool_;
    MonitorLine& line_;
    MonitorView& view_;
    UserMessages& messages_;
    LocalClock clock_;
    SessionTime& time_;
    MonitorState state_;
    Recorder recorder_;
    std::atomic<int> asked_{none};
    SessionPhase phase_ = SessionPhase::stopped;
};

}  // namespace kav::monitor

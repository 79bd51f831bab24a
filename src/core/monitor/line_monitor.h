#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/device_model.h"
#include "monitor/lamps.h"
#include "monitor/monitor_layout.h"
#include "monitor/monitor_session.h"
#include "monitor/monitor_state.h"
#include "monitor/session_time.h"

namespace kav::monitor {

// One regulator of a monitored line: the window's state for it and what the window would show.
struct WatchedRegulator {
    int address;
    MonitorState state;  // its identity is what the window's title names
    // The output row's caption, which a start with an unknown control mode leaves as it was.
    std::string outputLabel{texts::outputInTenthPercent};
    // Each row's value as the register last gave it; none until a normal reply, and none again
    // after a read without one.
    std::array<std::optional<std::int16_t>, monitorRowCount> values{};
    std::array<bool, lampCount> lamps{};  // indexed by Lamp
    bool startAnswered = false;           // the last identification got a normal reply
    bool heardTwice = false;              // an exchange of the run heard it twice
    // The polling's exchanges with it in the run: all, those without a reply, and those whose
    // reply was not a normal one (a refusal, a damaged or a doubled reply).
    struct ExchangeCounts {
        std::uint64_t exchanges = 0;
        std::uint64_t noReply = 0;
        std::uint64_t errorReplies = 0;
    };
    ExchangeCounts polled = {};

    bool answering() const { return startAnswered && !state.contactLost; }
    // The model the window is laid out for: that of the last start that found a known one.
    model::DeviceModel layout() const { return modelOfBit(state.modelBit); }
    // Whether the window polls row `row` (index in monitorTable) for it.
    bool hasRow(std::size_t row) const;
};

// What a line monitor tells its user, on the thread that runs it.
class LineMonitorView {
public:
    virtual ~LineMonitorView() = default;
    // Its identification and start-up reads are done (at the start, or again after it answered
    // once more after not answering).
    virtual void identified(const WatchedRegulator& regulator) = 0;
    // Every row its model and options have was read once more (answered or not).
    virtual void cycleCompleted(const WatchedRegulator& regulator) = 0;
    // A sampling interval has passed since the last sample (or the start).
    virtual void sampleDue(const std::vector<WatchedRegulator>& regulators) = 0;
    // The line went away: every regulator is now taken as not answering, each row as not
    // read, until the line is back.
    virtual void lineLost(const std::vector<WatchedRegulator>& regulators) = 0;
    // The lost line was opened again; each regulator is identified anew next.
    virtual void lineBack() = 0;
    // An exchange heard it twice, for the first time in the run: more than one regulator may be
    // answering at its address (that exchange gave no value).
    virtual void severalDevicesAnswering(const WatchedRegulator& /*regulator*/) {}
    // The run woke for its next step (a tick, a sample, a reopening): a view may change what
    // time changes before it.
    virtual void ticked() {}
};

struct LinePlan {
    std::vector<int> addresses;                               // at least one, in turn
    std::optional<std::chrono::milliseconds> duration;        // none: until stopped
    std::optional<std::chrono::milliseconds> sampleInterval;  // none: no samples
};

enum class LineRunEnd { notOpened, noneAnswered, durationOver, stopped };

// The monitor window's session for the regulators of one line: each is identified with the
// window's start-up reads, then the window's 200 ms timer polls one row per tick, one regulator
// per tick in turn, so each regulator's rows come round in the window's order, n times slower.
// A regulator that stops answering is polled on; when it answers again it is identified again
// (it may have been restarted or replaced). When the line itself is lost, it is closed and
// opened again with a backoff, the same device only, while the samples go on as not answered;
// once it is back every regulator is identified anew. The run ends when the duration is over
// or a stop is asked for; if no regulator answered its identification it ends at once.
//
// Threads: run() blocks; requestStop() may be called from any thread (a signal watcher) and
// takes effect once the exchange in flight has ended.
class LineMonitor {
public:
    LineMonitor(MonitorLine& line, LineMonitorView& view, SessionTime& time)
        : line_(line), view_(view), time_(time) {}

    LineRunEnd run(const LinePlan& plan);
    void requestStop();

    const std::vector<WatchedRegulator>& regulators() const { return regulators_; }

private:
    bool stopAsked() const { return stopAsked_.load(std::memory_order_acquire); }
    void start(WatchedRegulator& regulator);
    void startAll();
    void poll(WatchedRegulator& regulator);
    // The line is found lost: it is closed and every regulator taken as not answering.
    void lose();
    void noteDoubled(WatchedRegulator& regulator, const link::LinkSession& session);

    MonitorLine& line_;
    LineMonitorView& view_;
    SessionTime& time_;
    std::vector<WatchedRegulator> regulators_;
    std::atomic<bool> stopAsked_{false};
};

}  // namespace kav::monitor

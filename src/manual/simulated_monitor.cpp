#include "manual/simulated_monitor.h"

#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "gui/monitor/monitor_ids.h"
#include "gui/monitor/monitor_window.h"
#include "gui/monitor/trend_graph_window.h"
#include "link/comm_log.h"
#include "link/link.h"
#include "monitor/monitor_start.h"
#include "monitor/polling_step.h"

namespace kav::manual {

namespace {

constexpr double pollSeconds = gui::monitor::ids::tickMs / 1000.0;
// kavsim sweeps its input up and down in 40 s, which the graph, one point per 2.4 s cycle,
// draws as a dense saw; a process ten times slower shows what the traces are.
constexpr double slowerProcess = 10.0;
// A bound against a run that hangs, far above what a run takes.
constexpr int giveUpMs = 60000;

void fail(const char* text) { std::fprintf(stderr, "kavdoc: %s\n", text); }

// Only the monitored registers ask the clock, once per read, and the monitor reads one
// register per polling period.
sim::Regulator::Clock pollCountingClock(double startSeconds) {
    return [startSeconds, reads = 0L]() mutable {
        return startSeconds + pollSeconds / slowerProcess * static_cast<double>(reads++);
    };
}

// Each request goes straight to the regulator and its whole reply is there at once; the line's
// time passes only in the tool's own waits, so the pacing of requests costs nothing here.
class DirectLink : public link::Link {
public:
    explicit DirectLink(sim::Regulator& regulator) : regulator_(regulator) {}

    bool isOpen() const override { return true; }
    bool lineLost() const override { return false; }
    void discardInput() override { pending_.clear(); }
    bool sendFrame(const std::uint8_t* bytes, std::size_t length) override {
        const sim::Reply reply = regulator_.handle({bytes, length});
        pending_ = reply.bytes;
        pending_.insert(pending_.end(), reply.rest.begin(), reply.rest.end());
        return true;
    }
    std::size_t receiveReply(std::uint8_t* buffer, std::size_t maxLength) override {
        const std::size_t count = std::min(maxLength, pending_.size());
        std::copy_n(pending_.begin(), count, buffer);
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
        return count;
    }
    std::size_t receiveUntil(std::uint8_t* buffer, std::size_t maxLength,
                             link::Instant deadline) override {
        if (!pending_.empty()) return receiveReply(buffer, maxLength);
        clock_ = std::max(clock_, deadline);
        return 0;
    }

    std::chrono::milliseconds replyTimeout() const override {
        return std::chrono::milliseconds(50);
    }
    link::Instant now() const override { return clock_; }
    void waitUntil(link::Instant when) override { clock_ = std::max(clock_, when); }

private:
    sim::Regulator& regulator_;
    std::vector<std::uint8_t> pending_;
    link::Instant clock_{};
};

}  // namespace

std::unique_ptr<sim::Regulator> simulatedKav40(double startSeconds) {
    auto regulator = std::make_unique<sim::Regulator>(model::DeviceModel::KAV40, 15, 1,
                                                      pollCountingClock(startSeconds));
    regulator->setRegister(0x0112, 0);    // V-FB
    regulator->setRegister(0x013C, 250);  // voltage scale
    return regulator;
}

SimulatedMonitor::SimulatedMonitor(sim::Regulator& regulator, const QString& sharedFolder) {
    QDir().mkpath(sharedFolder + QStringLiteral("/ports"));
    server_ = std::make_unique<sim::PtyServer>(
        regulator, (sharedFolder + QStringLiteral("/ports/com1")).toStdString());
    if (!server_->start()) {
        std::fprintf(stderr, "kavdoc: the simulator did not start: %s\n", server_->error().c_str());
    }
    state_.paths.sharedFolder = sharedFolder.toStdString();
    state_.settings.port = 1;
    state_.settings.deviceAddress = 1;
    // The simulator answers at once; the longest timeout still holds when a loaded build machine
    // (a sanitizer build beside other compilers) is slow to serve the pseudo-terminal.
    state_.settings.timeoutMs = 200;
    window_ = std::make_unique<gui::monitor::MonitorWindow>(state_, messages_);
}

SimulatedMonitor::~SimulatedMonitor() {
    window_.reset();
    server_->stop();
}

bool SimulatedMonitor::runUntil(const std::function<bool(int row)>& done) {
    QEventLoop loop;
    bool finished = false;
    const auto polled =
        QObject::connect(window_.get(), &gui::monitor::MonitorWindow::polled, &loop, [&](int row) {
            if (finished || !done(row)) return;
            finished = true;
            loop.quit();
        });
    // The run ends by itself only when the port did not open.
    bool ended = false;
    const auto runEnded =
        QObject::connect(window_.get(), &gui::monitor::MonitorWindow::runEnded, &loop, [&] {
            ended = true;
            loop.quit();
        });
    QTimer::singleShot(giveUpMs, &loop, &QEventLoop::quit);
    qobject_cast<QPushButton*>(window_->control(gui::monitor::ids::startStop))->click();
    loop.exec();
    QObject::disconnect(polled);
    QObject::disconnect(runEnded);
    if (ended) {
        fail("the monitor could not open the simulator's port");
    } else if (!finished) {
        fail("the monitor run did not finish");
    }
    return finished;
}

bool feedTrendGraph(gui::monitor::TrendGraphWindow& graph, sim::Regulator& regulator, int cycles) {
    DirectLink line(regulator);
    link::CommLog log;
    link::LinkSession unlogged(line, 1);
    link::LinkSession logged(line, log, 1);
    kav::monitor::MonitorState state;
    const kav::monitor::StartResult started = kav::monitor::startMonitor(state, unlogged, logged);
    if (!started.identity || started.identity->model != model::DeviceModel::KAV40) {
        fail("the monitor did not identify the simulated KAV40");
        return false;
    }
    graph.setScaling(started.scaling);
    graph.clear();
    for (int handed = 0; handed < cycles;) {
        const kav::monitor::PollResult poll = kav::monitor::pollStep(state, unlogged);
        if (!poll.trendPair) continue;
        graph.handOver(*poll.trendPair);
        ++handed;
        graph.tick();
        if (graph.series().pairPending()) {
            fail("the trend graph did not take up the values");
            return false;
        }
    }
    return true;
}

}  // namespace kav::manual

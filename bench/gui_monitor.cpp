// The live monitor against kavsim (a separate process, so its work is not counted) for a fixed
// time, offscreen, with the trend graph shown and a recording running: the gaps between polls
// against the 200 ms period, the share of one core the tool used, the delay from a click on
// "グラフ表示" (a posted mouse press and release) to the graph window shown or hidden while
// polling, and the time of one redraw of the plot at 556 points.
//
//   gui_monitor [SECONDS_PER_TIMEOUT]      (default 20)
#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../tests/support/sim_fixture.h"
#include "gui/forms/dialog_font.h"
#include "gui/monitor/monitor_window.h"
#include "gui/monitor/trend_graph_window.h"
#include "gui/monitor/monitor_ids.h"
#include "gui/monitor/trend_plot.h"
#include "monitor/trend_series.h"
#include "printed_messages.h"
#include "tool_state.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace ids = kav::gui::monitor::ids;

constexpr double periodMs = 200.0;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A real event loop, idle between events as the tool's own is.
void runEventsFor(std::chrono::milliseconds span) {
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

// Notes when the watched window is shown or hidden.
class ShowWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) reacted = Clock::now();
        return QObject::eventFilter(watched, event);
    }
    std::optional<Clock::time_point> reacted;
};

void postClick(QWidget* target) {
    const QPointF centre = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(centre);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            target,
            new QMouseEvent(type, centre, global, Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
    }
}

// Clicks on the graph button at 130 ms intervals, so that they fall at every point of a tick
// and of its exchange; the delay of each to the graph window's change, sorted.
std::vector<double> clickDelays(kav::gui::monitor::MonitorWindow& window, int clicks) {
    auto* button = qobject_cast<QPushButton*>(window.control(ids::graphButton));
    ShowWatch watch;
    window.graph()->installEventFilter(&watch);
    std::vector<double> delays;
    for (int i = 0; i < clicks; ++i) {
        watch.reacted.reset();
        const auto posted = Clock::now();
        postClick(button);
        const auto giveUp = posted + std::chrono::seconds(3);
        while (!watch.reacted && Clock::now() < giveUp) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        delays.push_back(watch.reacted ? ms(*watch.reacted - posted) : 3000.0);
        runEventsFor(std::chrono::milliseconds(130));
    }
    window.graph()->removeEventFilter(&watch);
    std::sort(delays.begin(), delays.end());
    return delays;
}

// One run at one reply timeout; returns false when the goals were missed.
bool measureMonitor(int timeoutMs, int seconds) {
    kav::testing::TempFolder folder;
    std::filesystem::create_directory(folder.path() + "/ports");
    kav::testing::SubprocessSim sim(KAVSIM_PATH, {"--model", "KAV40", "--options", "15", "--link",
                                                  folder.path() + "/ports/com1"});
    if (sim.readyLine().empty()) {
        std::printf("kavsim did not start\n");
        return false;
    }
    kav::ToolState state;
    state.paths.sharedFolder = folder.path();
    state.settings.timeoutMs = timeoutMs;
    state.settings.sampleInterval = 10;
    state.settings.recordDuration = 600;
    PrintedMessages messages;
    kav::gui::monitor::MonitorWindow window(state, messages);
    window.show();
    qobject_cast<QPushButton*>(window.control(ids::graphButton))->click();
    qobject_cast<QCheckBox*>(window.control(ids::recordCheck))->setChecked(true);

    std::vector<Clock::time_point> polls;
    QObject::connect(&window, &kav::gui::monitor::MonitorWindow::polled,
                     [&polls] { polls.push_back(Clock::now()); });
    qobject_cast<QPushButton*>(window.control(ids::startStop))->click();
    runEventsFor(std::chrono::seconds(1));  // past the start-up reads and the graph's first tick

    polls.clear();
    const double cpuBefore = cpuSeconds();
    const auto wallBefore = Clock::now();
    runEventsFor(std::chrono::seconds(seconds));
    const double cpuUsed = cpuSeconds() - cpuBefore;
    const double wall = ms(Clock::now() - wallBefore) / 1000.0;
    const std::vector<Clock::time_point> measured = polls;
    constexpr int clicks = 24;
    const std::vector<double> delays = clickDelays(window, clicks);
    qobject_cast<QPushButton*>(window.control(ids::startStop))->click();
    runEventsFor(std::chrono::milliseconds(500));  // the stop's wait, off the UI thread

    if (measured.size() < 2) {
        std::printf("reply timeout %d ms: only %zu polls\n", timeoutMs, measured.size());
        return false;
    }
    std::vector<double> gaps;
    for (std::size_t i = 1; i < measured.size(); ++i)
        gaps.push_back(ms(measured[i] - measured[i - 1]));
    double sum = 0;
    for (double g : gaps) sum += g;
    const double mean = sum / static_cast<double>(gaps.size());
    const double worst = *std::max_element(gaps.begin(), gaps.end());
    // A tick lasts its whole reply timeout, so a timeout at the period stretches the gap to it.
    const double expected = std::max(periodMs, static_cast<double>(timeoutMs));
    const double corePercent = 100.0 * cpuUsed / wall;
    const bool recorded = std::filesystem::exists(folder.path() + "/datalog.csv");
    std::printf(
        "reply timeout %3d ms: %zu polls in %.1f s, gap mean %.1f ms, worst %.1f ms, "
        "expected %.0f ms, mean/expected %.3f (goal <= 1.02); CPU %.2f %% of a core "
        "(goal < 1 %%); recording file %s\n"
        "                      click to reaction over %d clicks: median %.1f ms, worst %.1f ms "
        "(goal worst <= 50 ms)\n",
        timeoutMs, measured.size(), wall, mean, worst, expected, mean / expected, corePercent,
        recorded ? "written" : "MISSING", clicks, delays[delays.size() / 2], delays.back());
    return mean / expected <= 1.02 && corePercent < 1.0 && recorded && delays.back() <= 50.0;
}

// The plot at the graph window's size with both traces full, redrawn and copied to the
// (offscreen) screen, as the graph does after each new pair.
bool measureRedraw() {
    kav::gui::monitor::TrendGraphWindow graph(nullptr);
    graph.show();
    const QSize area = graph.plot()->contentsRect().size();

    std::vector<int> input(kav::monitor::trendPointCount);
    std::vector<int> output(kav::monitor::trendPointCount);
    for (std::size_t i = 0; i < input.size(); ++i) {
        input[i] = static_cast<int>(500 + 450 * std::sin(static_cast<double>(i) / 20.0));
        output[i] = static_cast<int>(500 + 400 * std::sin(static_cast<double>(i) / 17.0));
    }
    kav::gui::monitor::TrendPlot plot;
    plot.configure(1000, {input, output});
    plot.setFixedSize(graph.plot()->size());
    plot.show();
    QCoreApplication::processEvents();

    constexpr int rounds = 500;
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        plot.redraw();
        plot.repaint();
        times.push_back(ms(Clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    const double mean = sum / rounds;
    std::printf(
        "TrendPlot redraw at %d points, %dx%d: mean %.3f ms, median %.3f ms, worst %.3f ms "
        "(goal < 2 ms)\n",
        kav::monitor::trendPointCount, area.width(), area.height(), mean, times[rounds / 2],
        times.back());
    return mean < 2.0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kav::gui::forms::registerDialogFont();
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    bool ok = measureRedraw();
    for (int timeoutMs : {50, 100, 200}) ok &= measureMonitor(timeoutMs, seconds);
    return ok ? 0 : 1;
}

#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "gui/monitor/lamp_images.h"
#include "gui/monitor/monitor_template.h"
#include "gui/monitor/monitor_time.h"
#include "gui/monitor/trend_graph_window.h"
#include "gui/worker/worker_messages.h"
#include "gui/worker/worker_thread.h"
#include "monitor/local_clock.h"
#include "monitor/monitor_session.h"
#include "monitor/session_time.h"
#include "monitor/tool_port_line.h"
#include "tool_state.h"
#include "user_messages.h"

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kav::gui::monitor {

// The live monitor: modal, 630 x 280 pixels, centred. Its session runs on a worker thread from
// the start command to the stop or close, so the window repaints and takes clicks throughout;
// each result is handed back and applied here on the UI thread. It records when asked and
// feeds the trend graph window it owns. Enter and Esc never close it.
class MonitorWindow : public QDialog {
    Q_OBJECT
public:
    MonitorWindow(ToolState& state, UserMessages& messages, QWidget* parent = nullptr,
                  kav::monitor::LocalClock clock = kav::monitor::systemLocalTime,
                  MonitorTime time = {});
    ~MonitorWindow() override;

    // The control with the given id, or nullptr.
    QWidget* control(int id) const { return controls_.value(id, nullptr); }
    // Gone once the monitor has closed.
    TrendGraphWindow* graph() const { return graph_; }
    // Read these only while no run goes (running() is false).
    const kav::monitor::MonitorState& monitorState() const { return session_.state(); }
    const kav::monitor::Recorder& recorder() const { return session_.recorder(); }
    // From the start command until the run has ended (after its stop or close).
    bool running() const { return session_.phase() != kav::monitor::SessionPhase::stopped; }

    void reject() override {}

signals:
    // After each tick has been applied to the window.
    void polled(int row);
    // After the identification has been applied.
    void identified();
    // The run is over: stopped, closed, or the port did not open.
    void runEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class WorkerView;

    void build();
    void prepareOnOpening();
    void setTabOrder();
    void startStop();
    void closeMonitor();
    void endWindow();

    // Applied on the UI thread as the session hands them over.
    void applyOpened(const std::string& statusText);
    void applyStart(const kav::monitor::StartResult& result);
    void applyTick(const kav::monitor::TickResult& tick);
    void applyStopped();
    void applyRunEnd(kav::monitor::RunEnd end);

    void applyRecordingStep(const kav::monitor::RecordingStepResult& step);
    void applyPoll(const kav::monitor::PollResult& poll);
    void showLayoutFor(model::DeviceModel model);
    void setLamp(QLabel* lamp, const LampImages& images, bool on);
    void setLampAt(int index, bool on);
    void describeLampBoxes();
    void darkenMarkers();
    void lightMarker(int row);
    QLabel* label(int id) const;

    ToolState& tool_;
    UserMessages& messages_;
    worker::WorkerThread worker_;
    worker::WorkerMessages workerMessages_;
    std::unique_ptr<WorkerView> workerView_;
    kav::monitor::ToolPortLine line_;
    const GraphTicks graphTicks_;
    std::unique_ptr<kav::monitor::SteadySessionTime> steadyTime_;  // when no time was given
    kav::monitor::MonitorSession session_;
    bool destroying_ = false;

    QHash<int, QWidget*> controls_;
    // The controls that belong to a monitor row or lamp, which a start shows per model.
    std::vector<std::pair<QWidget*, const MonitorControl*>> laidOut_;
    QPushButton* startStop_ = nullptr;
    QCheckBox* recordCheck_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    std::array<QLabel*, 12> values_{};
    std::array<QLabel*, 12> markers_{};
    std::array<QLabel*, 7> lamps_{};
    std::array<QFrame*, 2> lampBoxes_{};  // the output lamps' box, the input lamps' box
    int litMarker_ = -1;
    LampImages outputLampImages_;
    LampImages inputLampImages_;
    LampImages markerImages_;
    QPointer<TrendGraphWindow> graph_;
};

// The Monitor command after the settings dialog: runs the monitor modally until it closes.
void runMonitorWindow(ToolState& state, UserMessages& messages, QWidget* parent,
                      MonitorTime time = {});

}  // namespace kav::gui::monitor

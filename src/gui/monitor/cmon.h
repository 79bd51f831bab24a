#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <array>
#include <chrono>
#include <functional>

#include "gui/monitor/ctrend_graph_dlg.h"
#include "gui/monitor/lamp_images.h"
#include "monitor/local_clock.h"
#include "monitor/monitor_start.h"
#include "monitor/monitor_state.h"
#include "monitor/monitor_tick.h"
#include "monitor/recording.h"
#include "tool_state.h"
#include "user_messages.h"
#include "wait.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kav::gui {

// The live monitor: modal, 630 x 280 pixels, centred. It polls one register per tick of its
// own timer while running, records when asked, and feeds the trend graph window it owns.
// Enter and Esc never close it.
class Cmon : public QDialog {
    Q_OBJECT
public:
    using Wait = kav::Wait;

    Cmon(ToolState& state, UserMessages& messages, QWidget* parent = nullptr,
         monitor::LocalClock clock = monitor::systemLocalTime, Wait wait = {});
    ~Cmon() override;

    // The control with the given id, or nullptr.
    QWidget* control(int id) const { return controls_.value(id, nullptr); }
    // Gone once the monitor has closed.
    CTrendGraphDlg* graph() const { return graph_; }
    const monitor::MonitorState& monitorState() const { return monitor_; }
    const monitor::Recorder& recorder() const { return recorder_; }
    bool timerActive() const { return timer_.isActive(); }

    void reject() override {}

signals:
    // After each tick has been applied to the window.
    void polled(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void prepareOnOpening();
    void startStop();
    void start();
    void stop();
    void closeMonitor();
    void tick();

    void applyStart(const monitor::StartResult& result);
    void applyRecordingStep(const monitor::RecordingStepResult& step);
    void applyPoll(const monitor::PollResult& poll);
    void showLayoutFor(model::DeviceModel model);
    void setLamp(QLabel* lamp, const LampImages& images, bool on);
    void setLampAt(int index, bool on);
    void darkenMarkers();
    void lightMarker(int row);
    void release();
    QLabel* label(int id) const;

    ToolState& tool_;
    UserMessages& messages_;
    monitor::LocalClock clock_;
    Wait wait_;
    monitor::MonitorState monitor_;
    monitor::Recorder recorder_;
    link::LinkSession unlogged_;
    link::LinkSession logged_;

    QHash<int, QWidget*> controls_;
    QPushButton* startStop_ = nullptr;
    QCheckBox* recordCheck_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    std::array<QLabel*, 12> values_{};
    std::array<QLabel*, 12> markers_{};
    std::array<QLabel*, 7> lamps_{};
    int litMarker_ = -1;
    LampImages outputLampImages_;
    LampImages inputLampImages_;
    LampImages markerImages_;
    QPointer<CTrendGraphDlg> graph_;
    QTimer timer_;
};

// The Monitor command after the settings dialog: runs the monitor modally until it closes.
void runCmon(ToolState& state, UserMessages& messages, QWidget* parent);

}  // namespace kav::gui

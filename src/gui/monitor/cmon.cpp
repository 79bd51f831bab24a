/*
 * Runs the live monitor by a timer in the window's own thread. The constructor builds the controls
 * from the template, looks up the ones it needs by id and puts them in their opening state.
 * start() opens the port, begins a recording if asked, identifies the device through
 * startMonitor() and only then starts the timer. From then on tick() fetches one result at a time,
 * and the apply methods spread it over values, lamps, markers, progress and graph. monitor_ is the
 * state that start, tick and stop share; closing goes through release(), which the destructor
 * repeats.
 */
#include "gui/monitor/cmon.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "gui/forms/dialog_font.h"
#include "gui/forms/dialog_keys.h"
#include "gui/forms/window_centring.h"
#include "gui/monitor/ctrend_graph_dlg.h"
#include "gui/monitor/monitor_ids.h"
#include "gui/monitor/monitor_template.h"
#include "link/port_open.h"
#include "monitor/monitor_texts.h"

namespace kav::gui {

namespace {

namespace ids = monitorIds;
namespace t = monitorTexts;
using K = MonitorControlKind;

QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The enumerator's value is used as an index into lamps_, so the enum has to keep the order of
// ids::lamps, from AL1 to DI3.
int lampIndex(monitor::Lamp lamp) { return static_cast<int>(lamp); }

QWidget* makeControl(const MonitorControl& placed, QWidget* parent) {
    switch (placed.kind) {
        case K::button:
        case K::defaultButton: {
            auto* button = new QPushButton(text(placed.text), parent);
            // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would
            // then press whichever has the focus.
            button->setAutoDefault(false);
            button->setDefault(placed.kind == K::defaultButton);
            return button;
        }
        case K::check:
            return new QCheckBox(text(placed.text), parent);
        case K::progress: {
            auto* bar = new QProgressBar(parent);
            bar->setTextVisible(false);
            return bar;
        }
        case K::text: {
            auto* label = new QLabel(text(placed.text), parent);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            return label;
        }
        case K::value: {
            auto* label = new QLabel(text(placed.text), parent);
            label->setAlignment(Qt::AlignCenter);
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setAutoFillBackground(true);
            label->setBackgroundRole(QPalette::Base);
            label->setAccessibleName(text(placed.text));
            return label;
        }
        case K::caption: {
            auto* label = new QLabel(text(placed.text), parent);
            label->setAlignment(Qt::AlignCenter);
            return label;
        }
        case K::box: {
            auto* box = new QFrame(parent);
            box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            return box;
        }
        case K::lamp:
        case K::marker: {
            auto* icon = new QLabel(parent);
            icon->setAlignment(Qt::AlignCenter);
            // A marker has no text in the template; build() names it after its row instead.
            if (!placed.text.empty()) icon->setAccessibleName(text(placed.text));
            return icon;
        }
    }
    return nullptr;
}

}  // namespace

// The tool state and the messages are kept by reference and must outlive the window. An empty
// `wait` is replaced by a real sleep, so a caller can pass its own to avoid the delays. Both link
// sessions use the same port and device address; only logged_ is given the communication log.
Cmon::Cmon(ToolState& state, UserMessages& messages, QWidget* parent, monitor::LocalClock clock,
           Wait wait)
    : QDialog(parent),
      tool_(state),
      messages_(messages),
      clock_(std::move(clock)),
      wait_(wait ? std::move(wait) : Wait(kav::sleepFor)),
      recorder_(state.recordingLastSecond),
      unlogged_(state.port, state.settings.deviceAddress),
      logged_(state.port, state.commLog, state.settings.deviceAddress) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setWindowTitle(text(monitor::text::title));
    setFont(dialogFont());
    build();
    // A coarse timer may be off by 5 percent, which is 10 ms on a 200 ms tick.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Cmon::tick);
    prepareOnOpening();
}

Cmon::~Cmon() { release(); }

// The pointers fetched here are used later without a check, so the ids looked up must exist in the
// template with a kind that matches the cast.
void Cmon::build() {
    for (const MonitorControl& placed : monitorTemplate()) {
        QWidget* widget = makeControl(placed, this);
        widget->setGeometry(placed.x, placed.y, placed.w, placed.h);
        // Such controls share the id -1 and would replace one another in the table; they are
        // placed but cannot be found later.
        if (placed.id == ids::unnumbered) continue;
        widget->setObjectName(QString::number(placed.id));
        controls_.insert(placed.id, widget);
    }
    for (std::size_t row = 0; row < values_.size(); ++row) {
        values_[row] = label(ids::valueControls[row]);
        markers_[row] = label(ids::rowMarkers[row]);
        markers_[row]->setAccessibleName(text(ids::rowNames[row]));
    }
    for (std::size_t i = 0; i < lamps_.size(); ++i) lamps_[i] = label(ids::lamps[i]);
    startStop_ = qobject_cast<QPushButton*>(control(ids::startStop));
    recordCheck_ = qobject_cast<QCheckBox*>(control(ids::recordCheck));
    progress_ = qobject_cast<QProgressBar*>(control(ids::progressBar));
    status_ = label(ids::statusText);

    connect(startStop_, &QPushButton::clicked, this, &Cmon::startStop);
    connect(qobject_cast<QPushButton*>(control(ids::graphButton)), &QPushButton::clicked, this,
            [this] {
                if (graph_) graph_->toggle();
            });
    connect(qobject_cast<QPushButton*>(control(ids::closeButton)), &QPushButton::clicked, this,
            &Cmon::closeMonitor);
}

QLabel* Cmon::label(int id) const { return qobject_cast<QLabel*>(control(id)); }

void Cmon::prepareOnOpening() {
    status_->clear();
    for (QLabel* value : values_) value->setText(text(monitor_.placeholderText));
    recordCheck_->setChecked(false);
    recordCheck_->setEnabled(true);

    fixSizeAndCentre(*this, ids::width, ids::height);
    progress_->setRange(0, monitor::progressRange);
    progress_->setValue(0);

    outputLampImages_ = LampImages::fromBitmap(ids::outputLampBitmap);
    inputLampImages_ = LampImages::fromBitmap(ids::inputLampBitmap);
    markerImages_ = LampImages::fromBitmap(ids::markerBitmap);
    // Without all three image lists the graph window is not created either. graph_ then stays
    // null, which is why its users test it first.
    if (outputLampImages_.isEmpty() || inputLampImages_.isEmpty() || markerImages_.isEmpty()) {
        return;
    }
    for (std::size_t i = 0; i < lamps_.size(); ++i) setLampAt(static_cast<int>(i), false);
    darkenMarkers();
    graph_ = new CTrendGraphDlg(this);
}

void Cmon::startStop() {
    if (monitor_.running) {
        stop();
    } else {
        start();
    }
}

// Leaves the window as it was if the port cannot be opened: no control has been changed by then,
// so clearing the running flag is all there is to undo.
void Cmon::start() {
    monitor_.running = true;
    if (!link::openPortTellingWhy(tool_.port, tool_.settings, tool_.paths.sharedFolder,
                                  messages_)) {
        monitor_.running = false;
        return;
    }
    startStop_->setText(text(monitor::text::stopButton));
    monitor_.recording = recordCheck_->isChecked();
    recordCheck_->setEnabled(false);

    // Interval and duration are taken from the settings at every start, before the recorder
    // starts, so a change between two runs takes effect.
    recorder_.reset(tool_.settings.sampleInterval, tool_.settings.recordDuration);
    progress_->setValue(0);
    status_->clear();
    if (monitor_.recording) {
        const monitor::RecordingStartResult started = recorder_.start(tool_.paths.sharedFolder);
        status_->setText(QString::fromStdString(started.statusText));
        // A failed file is only reported; the monitor starts and polls all the same.
        if (started.fileFailed) messages_.showMessage(std::string(monitor::text::recordFileFailed));
    }

    applyStart(monitor::startMonitor(monitor_, unlogged_, logged_));
    wait_(std::chrono::milliseconds(ids::waitBeforeTimerMs));
    // The first tick follows about 300 ms after the start result has been applied: the wait of 100
    // ms, then one full interval of 200 ms.
    timer_.start(ids::tickMs);
    if (graph_) graph_->clear();
}

// The optional parts of the result that are absent leave the window's present texts and layout
// alone; the scaling is passed on at every start.
void Cmon::applyStart(const monitor::StartResult& result) {
    if (result.title) setWindowTitle(QString::fromStdString(*result.title));
    if (result.layout) showLayoutFor(*result.layout);
    if (result.outputLampsLabel) {
        label(ids::outputLampsLabel)->setText(QString::fromStdString(*result.outputLampsLabel));
    }
    if (result.outputLabel) {
        label(ids::outputLabel)->setText(QString::fromStdString(*result.outputLabel));
    }
    if (graph_) graph_->setScaling(result.scaling);
}

void Cmon::showLayoutFor(model::DeviceModel model) {
    // The KAV30 hides the most; every control it hides is shown again first.
    for (int id : controlsHiddenFor(model::DeviceModel::KAV30)) control(id)->setVisible(true);
    // The ids in these lists must be numbered controls, since control() gives nullptr for others.
    // For a KAV40 the list is empty and everything stays shown.
    for (int id : controlsHiddenFor(model)) control(id)->setVisible(false);
}

// Values and lamps keep their last reading; only the markers go dark. The record box is cleared,
// so the next run records only if it is ticked again.
void Cmon::stop() {
    monitor::stopMonitor(monitor_, recorder_);
    tool_.port.closePort();
    timer_.stop();
    wait_(std::chrono::milliseconds(ids::waitAfterStopMs));
    recordCheck_->setChecked(false);
    status_->clear();
    progress_->setValue(0);
    recordCheck_->setEnabled(true);
    startStop_->setText(text(monitor::text::startButton));
    darkenMarkers();
    if (graph_) graph_->dropPending();
}

void Cmon::closeMonitor() {
    release();
    // reject() is overridden to do nothing, so done() is called directly to end exec().
    if (isVisible()) done(QDialog::Rejected);
}

// Runs when the monitor closes and again from the destructor. graph_ is a QPointer and is null
// after the first delete, so the second one does nothing.
void Cmon::release() {
    if (monitor_.running) timer_.stop();
    monitor_.running = false;
    recorder_.closeFile();
    tool_.port.closePort();
    // The graph window ends with the monitor.
    delete graph_;
}

// The recording step is shown before the poll, and polled() goes out last, when the window already
// shows the new values.
void Cmon::tick() {
    const monitor::TickResult result = monitor::monitorTick(monitor_, recorder_, clock_, unlogged_);
    if (result.recording) applyRecordingStep(*result.recording);
    applyPoll(result.poll);
    emit polled(static_cast<int>(result.poll.row));
}

void Cmon::applyRecordingStep(const monitor::RecordingStepResult& step) {
    if (step.showCompleted) status_->setText(text(monitor::text::recordingCompleted));
    if (step.progress) progress_->setValue(*step.progress);
    if (step.writeFailed) messages_.showMessage(std::string(monitor::text::recordFileFailed));
}

// poll.row indexes both markers and values and must be 0 to 11. Rows 8 and 9 write to value
// controls below the visible area; what the user sees of them are the lamps.
void Cmon::applyPoll(const monitor::PollResult& poll) {
    lightMarker(static_cast<int>(poll.row));
    values_[poll.row]->setText(QString::fromStdString(poll.text));
    for (const monitor::LampSetting& setting : poll.lamps) {
        setLampAt(lampIndex(setting.lamp), setting.on);
    }
    if (poll.trendPair && graph_) graph_->handOver(*poll.trendPair);
}

// Picture 0 is dark and picture 1 is lit. With an empty list neither picture nor description
// changes.
void Cmon::setLamp(QLabel* lamp, const LampImages& images, bool on) {
    if (images.isEmpty()) return;
    lamp->setPixmap(images.image(on ? 1 : 0));
    lamp->setAccessibleDescription(text(on ? t::lampOn : t::lampOff));
}

// AL1, AL2, DO1 and DO2 come first, in red; the digital inputs follow, in green.
void Cmon::setLampAt(int index, bool on) {
    setLamp(lamps_[index], index < 4 ? outputLampImages_ : inputLampImages_, on);
}

void Cmon::darkenMarkers() {
    for (QLabel* marker : markers_) setLamp(marker, markerImages_, false);
    litMarker_ = -1;
}

// Only the marker that goes dark and the one that lights change.
void Cmon::lightMarker(int row) {
    if (row == litMarker_) return;
    // -1 means that no marker is lit, as after darkenMarkers(). With row 3 lit and row 4 polled,
    // marker 3 goes dark and marker 4 lights.
    if (litMarker_ >= 0) setLamp(markers_[litMarker_], markerImages_, false);
    setLamp(markers_[row], markerImages_, true);
    litMarker_ = row;
}

void Cmon::keyPressEvent(QKeyEvent* event) {
    if (!keepEnterAndEsc(event)) QDialog::keyPressEvent(event);
}

void Cmon::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the window itself; closeMonitor() then ends it
    // after the port and the file have been closed.
    event->ignore();
    closeMonitor();
}

void runCmon(ToolState& state, UserMessages& messages, QWidget* parent) {
    // exec() returns once closeMonitor() has called done(); the destructor follows on leaving this
    // function.
    Cmon monitor(state, messages, parent);
    monitor.exec();
}

}  // namespace kav::gui

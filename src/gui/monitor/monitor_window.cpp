/*
 * Builds the monitor window from the template's control table and shows a polling session in it
 * while that session runs on a worker thread. The start command launches the run; the session
 * reports through a view that passes every call to the UI thread, where the apply methods change
 * the widgets. Start and stop alter the same controls in opposite directions, and the run's end is
 * handed over last and may close the window. Since the worker waits for each hand-over, the
 * destructor has to keep serving them until the run is over.
 */
#include "gui/monitor/monitor_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <vector>

#include "gui/forms/dialog_font.h"
#include "gui/forms/dialog_keys.h"
#include "gui/forms/window_centring.h"
#include "gui/monitor/monitor_ids.h"
#include "gui/monitor/monitor_template.h"
#include "gui/monitor/trend_graph_window.h"
#include "monitor/monitor_layout.h"
#include "monitor/monitor_texts.h"

namespace kav::gui::monitor {

namespace {

namespace t = texts;
using K = MonitorControlKind;

// A string_view need not end in a zero byte, so the length is passed along.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The parent owns the new widget; the caller gives it its place, name and id. The switch has no
// default, so a compiler that checks enum switches can point out a kind added later without a
// case.
QWidget* makeControl(const MonitorControl& placed, QWidget* parent) {
    switch (placed.kind) {
        case K::button:
        case K::defaultButton: {
            auto* button = new QPushButton(text(placed.text), parent);
            // Qt makes push buttons in a dialog auto-default, so the focused one would become the
            // default button. With that off, the default is fixed by the control's kind.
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
            label->setFrameStyle(QFrame::Box | QFrame::Sunken);
            // The fill is what makes the background role visible; eventFilter() shows the focus by
            // switching that role, so without it the highlight would not appear.
            label->setAutoFillBackground(true);
            label->setBackgroundRole(QPalette::Base);
            label->setAccessibleName(text(placed.text));
            label->setFocusPolicy(Qt::TabFocus);  // a keyboard reaches every value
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
            // The lamps inside take no focus themselves. The box does, and carries their states in
            // its accessible description.
            box->setFocusPolicy(Qt::TabFocus);
            return box;
        }
        case K::lamp:
        case K::marker: {
            auto* icon = new QLabel(parent);
            icon->setAlignment(Qt::AlignCenter);
            // The row markers are named later, in build(), from the row names.
            if (!placed.text.empty()) icon->setAccessibleName(text(placed.text));
            return icon;
        }
    }
    return nullptr;
}

}  // namespace

// The session's view on its worker thread: each call is applied on the UI thread and returns
// once it has been.
class MonitorWindow::WorkerView final : public kav::monitor::MonitorView {
public:
    explicit WorkerView(MonitorWindow& window) : window_(window) {}

    void opened(const std::string& statusText) override {
        // Capturing by reference is enough here and below: the worker stays in onUi() until the
        // update has run, so the argument is still alive.
        onUi([&] { window_.applyOpened(statusText); });
    }
    void identified(const kav::monitor::StartResult& result) override {
        onUi([&] { window_.applyStart(result); });
    }
    void polled(const kav::monitor::TickResult& tick) override {
        onUi([&] { window_.applyTick(tick); });
    }
    void stopped() override {
        onUi([&] { window_.applyStopped(); });
    }
    void onUi(const std::function<void()>& update) { window_.worker_.onUi(update); }

private:
    MonitorWindow& window_;
};

// The order of the members matters: the session is handed the line, the view, the messages and the
// time, so these are declared, and therefore built, before it. A steady clock is made only if the
// caller passed no session time; a time that was passed is used but not owned, so it must outlive
// the window.
MonitorWindow::MonitorWindow(ToolState& state, UserMessages& messages, QWidget* parent,
                             kav::monitor::LocalClock clock, MonitorTime time)
    : QDialog(parent),
      tool_(state),
      messages_(messages),
      worker_(this),
      workerMessages_(worker_, messages),
      workerView_(std::make_unique<WorkerView>(*this)),
      line_(state, workerMessages_),
      graphTicks_(time.graph),
      steadyTime_(time.session ? nullptr : std::make_unique<kav::monitor::SteadySessionTime>()),
      session_(state, line_, *workerView_, workerMessages_, std::move(clock),
               time.session ? *time.session : *steadyTime_) {
    // CustomizeWindowHint drops Qt's default decorations, leaving the title, the system menu and
    // the close button listed here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setWindowTitle(text(kav::monitor::texts::title));
    setFont(forms::dialogFont());
    // Must come before prepareOnOpening(), which writes through the widget pointers found here.
    build();
    prepareOnOpening();
}

// A run still going is closed, its hand-overs served here until it has ended.
MonitorWindow::~MonitorWindow() {
    // Set before the run is ended: its last hand-over, applyRunEnd(), may call endWindow(), which
    // must not finish a dialog already being destroyed.
    destroying_ = true;
    if (worker_.joinable()) {
        session_.requestClose();
        // A plain join could hang, with the worker waiting for this thread to apply an update and
        // this thread waiting for the worker.
        worker_.joinServing();
    } else {
        session_.closeIdle();
    }
    // A QPointer, so it is null if endWindow() has already deleted the graph, and deleting null
    // does nothing.
    delete graph_;
}

void MonitorWindow::build() {
    for (const MonitorControl& placed : monitorTemplate()) {
        QWidget* widget = makeControl(placed, this);
        widget->setGeometry(placed.x, placed.y, placed.w, placed.h);
        // Keeps a pointer into the template, whose storage must therefore outlive the window.
        if (placed.row || placed.lamp) laidOut_.push_back({widget, &placed});
        if (placed.kind == K::box) {
            // The first box in the template becomes the output lamps' box and the next one the
            // input lamps' box, so their order in the template matters.
            lampBoxes_[lampBoxes_[0] ? 1 : 0] = static_cast<QFrame*>(widget);
        }
        // Such a control cannot be found through control(), but it is already in laidOut_ if it
        // has a row or lamp, so it still follows the model's layout.
        if (placed.id == ids::unnumbered) continue;
        widget->setObjectName(QString::number(placed.id));
        controls_.insert(placed.id, widget);
    }
    for (std::size_t row = 0; row < values_.size(); ++row) {
        // The arrays are indexed by monitor row, the same index a poll result carries. Each id
        // must name a label in the template, since label() gives nullptr otherwise.
        values_[row] = label(ids::valueControls[row]);
        markers_[row] = label(ids::rowMarkers[row]);
        markers_[row]->setAccessibleName(text(ids::rowNames[row]));
    }
    for (std::size_t i = 0; i < lamps_.size(); ++i) lamps_[i] = label(ids::lamps[i]);
    startStop_ = qobject_cast<QPushButton*>(control(ids::startStop));
    recordCheck_ = qobject_cast<QCheckBox*>(control(ids::recordCheck));
    progress_ = qobject_cast<QProgressBar*>(control(ids::progressBar));
    status_ = label(ids::statusText);
    lampBoxes_[0]->setAccessibleName(label(ids::outputLampsLabel)->text());
    lampBoxes_[1]->setAccessibleName(label(ids::inputLampsLabel)->text());
    setTabOrder();

    connect(startStop_, &QPushButton::clicked, this, &MonitorWindow::startStop);
    connect(qobject_cast<QPushButton*>(control(ids::graphButton)), &QPushButton::clicked, this,
            [this] {
                // There is no graph if the lamp pictures could not be loaded, or once the monitor
                // has ended.
                if (graph_) graph_->toggle();
            });
    connect(qobject_cast<QPushButton*>(control(ids::closeButton)), &QPushButton::clicked, this,
            &MonitorWindow::closeMonitor);
}

// Down the left column, then down the right one, then the buttons and the check box.
void MonitorWindow::setTabOrder() {
    std::vector<QWidget*> order;
    for (std::size_t row = 0; row < 8; ++row) order.push_back(values_[row]);
    order.push_back(lampBoxes_[0]);
    order.push_back(lampBoxes_[1]);
    order.push_back(values_[10]);
    order.push_back(values_[11]);
    for (int id : {ids::startStop, ids::graphButton, ids::recordCheck, ids::closeButton}) {
        order.push_back(control(id));
    }
    for (QWidget* w : {static_cast<QWidget*>(values_[8]), static_cast<QWidget*>(values_[9]),
                       control(ids::hiddenControlMode), control(ids::hiddenOk)}) {
        w->setFocusPolicy(Qt::NoFocus);  // below the visible area
    }
    // Links neighbours pairwise: 8 values, 2 lamp boxes, 2 more values and 4 controls make 16
    // widgets and 15 links. The qualified name is needed because this method hides QWidget's
    // static one.
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    for (std::size_t row = 0; row < values_.size(); ++row) values_[row]->installEventFilter(this);
    for (QFrame* box : lampBoxes_) box->installEventFilter(this);
}

// A value box or lamp box that has the keyboard focus shows it: the value in the highlight
// colours, the box with a thicker edge.
bool MonitorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const bool focused = event->type() == QEvent::FocusIn;
        // QLabel derives from QFrame, so the label has to be tested first; otherwise a value would
        // be treated as a lamp box.
        if (auto* value = qobject_cast<QLabel*>(watched)) {
            value->setBackgroundRole(focused ? QPalette::Highlight : QPalette::Base);
            value->setForegroundRole(focused ? QPalette::HighlightedText : QPalette::WindowText);
        } else if (auto* box = qobject_cast<QFrame*>(watched)) {
            box->setLineWidth(focused ? 2 : 1);
        }
    }
    // The event is only observed here, and goes on to the base class whether or not it changed the
    // look.
    return QDialog::eventFilter(watched, event);
}

// Gives nullptr both for an unknown id and for a control that is not a label.
QLabel* MonitorWindow::label(int id) const { return qobject_cast<QLabel*>(control(id)); }

void MonitorWindow::prepareOnOpening() {
    status_->clear();
    for (QLabel* value : values_) {
        value->setText(text(session_.state().placeholderText));
        // The accessible name stays the row's fixed name, so the current reading is exposed as the
        // description and must be renewed along with the text.
        value->setAccessibleDescription(value->text());
    }
    recordCheck_->setChecked(false);
    recordCheck_->setEnabled(true);
    startStop_->setFocus();  // where the window opens, although Tab begins with the values

    forms::fixSizeAndCentre(*this, ids::width, ids::height);
    progress_->setRange(0, kav::monitor::progressRange);
    progress_->setValue(0);

    outputLampImages_ = LampImages::fromBitmap(ids::outputLampBitmap);
    inputLampImages_ = LampImages::fromBitmap(ids::inputLampBitmap);
    markerImages_ = LampImages::fromBitmap(ids::markerBitmap);
    // Without all three picture lists the window still opens, but graph_ stays null, which is why
    // its users test it first. setLamp() likewise skips an empty list.
    if (outputLampImages_.isEmpty() || inputLampImages_.isEmpty() || markerImages_.isEmpty()) {
        return;
    }
    // Comes before describeLampBoxes(), which puts its text together from the descriptions set on
    // the lamps here.
    for (std::size_t i = 0; i < lamps_.size(); ++i) setLampAt(static_cast<int>(i), false);
    describeLampBoxes();
    darkenMarkers();
    graph_ = new TrendGraphWindow(this, graphTicks_);
}

void MonitorWindow::startStop() {
    // False means that this click starts no new run, so no worker is launched.
    if (!session_.startStopCommand()) return;
    // Read here because widgets belong to the UI thread; the worker gets a copy of the choice.
    const bool record = recordCheck_->isChecked();
    worker_.start([this, record] {
        // Blocks the worker for the whole run, while its results reach the window through the
        // view.
        const kav::monitor::RunEnd end = session_.run(record);
        worker_.onUi([&] { applyRunEnd(end); });
    });
}

void MonitorWindow::closeMonitor() {
    // If the session does not allow the end at once, the window stays open, and applyRunEnd() asks
    // again when the run is over.
    if (session_.closeCommand()) endWindow();
}

// The graph window ends with the monitor.
void MonitorWindow::endWindow() {
    if (destroying_) return;
    delete graph_;
    // Calls done() directly because reject() is overridden to do nothing.
    if (isVisible()) done(QDialog::Rejected);
}

void MonitorWindow::applyOpened(const std::string& statusText) {
    startStop_->setText(text(kav::monitor::texts::stopButton));
    // The choice was passed to the run at its start, so changing it now would have no effect on
    // this run.
    recordCheck_->setEnabled(false);
    progress_->setValue(0);
    status_->setText(QString::fromStdString(statusText));
}

void MonitorWindow::applyStart(const kav::monitor::StartResult& result) {
    // With no identity, or one without a model, the title, layout and captions concerned stay as
    // they were, possibly from an earlier start.
    if (result.identity) {
        const kav::monitor::DeviceIdentity& identity = *result.identity;
        setWindowTitle(QString::fromStdString(kav::monitor::monitorTitle(identity)));
        if (identity.model) {
            showLayoutFor(*identity.model);
            label(ids::outputLampsLabel)
                ->setText(text(kav::monitor::outputLampsCaption(*identity.model)));
            // The box was named after the caption in build(), so a changed caption must be copied
            // again.
            lampBoxes_[0]->setAccessibleName(label(ids::outputLampsLabel)->text());
        }
        if (const auto caption = kav::monitor::outputCaption(identity)) {
            label(ids::outputLabel)->setText(text(*caption));
        }
    }
    if (graph_) {
        graph_->setScaling(result.scaling);
        graph_->clear();
    }
    // Emitted even if no identity came back.
    emit identified();
}

void MonitorWindow::showLayoutFor(model::DeviceModel model) {
    // Covers just the controls with a row or lamp. The boxes are described afterwards because
    // hidden lamps are left out of the text.
    for (const auto& [widget, placed] : laidOut_) widget->setVisible(shownFor(*placed, model));
    describeLampBoxes();
}

void MonitorWindow::applyTick(const kav::monitor::TickResult& tick) {
    // The order puts recording progress and status before the reading, and the signal last, so a
    // listener finds the whole tick applied.
    if (tick.recording) applyRecordingStep(*tick.recording);
    if (tick.statusText) status_->setText(QString::fromStdString(*tick.statusText));
    applyPoll(tick.poll);
    emit polled(static_cast<int>(tick.poll.row));
}

// Undoes applyOpened(). Values and lamps keep their last readings; a trend pair not yet taken up
// by the graph is dropped.
void MonitorWindow::applyStopped() {
    recordCheck_->setChecked(false);
    status_->clear();
    progress_->setValue(0);
    recordCheck_->setEnabled(true);
    startStop_->setText(text(kav::monitor::texts::startButton));
    darkenMarkers();
    if (graph_) graph_->dropPending();
}

// The worker returns once this has run; it is joined at the next start or at the end.
void MonitorWindow::applyRunEnd(kav::monitor::RunEnd end) {
    // The session decides whether the window goes too, as after a close command given during the
    // run.
    if (session_.runEnded(end)) endWindow();
    emit runEnded();
}

void MonitorWindow::applyRecordingStep(const kav::monitor::RecordingStepResult& step) {
    if (step.progress) progress_->setValue(*step.progress);
    // Already on the UI thread, so the messages are used directly and not through workerMessages_.
    if (step.writeFailed) messages_.showMessage(std::string(kav::monitor::texts::recordFileFailed));
}

void MonitorWindow::applyPoll(const kav::monitor::PollResult& poll) {
    lightMarker(static_cast<int>(poll.row));
    // The row indexes the array unchecked, so a poll must name a row from 0 to 11.
    QLabel* value = values_[poll.row];
    value->setText(QString::fromStdString(poll.text));
    value->setAccessibleDescription(value->text());
    for (const kav::monitor::LampSetting& setting : poll.lamps) {
        setLampAt(static_cast<int>(kav::monitor::lampIndex(setting.lamp)), setting.on);
    }
    // Joins the texts once after all lamps of the poll are set, and not at all for a poll without
    // lamps.
    if (!poll.lamps.empty()) describeLampBoxes();
    if (poll.trendPair && graph_) graph_->handOver(*poll.trendPair);
}

void MonitorWindow::setLamp(QLabel* lamp, const LampImages& images, bool on) {
    if (images.isEmpty()) return;
    // Image 0 is the dark state and image 1 the lit one, for lamps and row markers alike.
    lamp->setPixmap(images.image(on ? 1 : 0));
    lamp->setAccessibleDescription(text(on ? t::lampOn : t::lampOff));
}

// AL1, AL2, DO1 and DO2 come first, in red; the digital inputs follow, in green.
void MonitorWindow::setLampAt(int index, bool on) {
    // For example, index 3 takes an output picture and index 4 an input picture; the last index is
    // 6.
    setLamp(lamps_[index], index < 4 ? outputLampImages_ : inputLampImages_, on);
}

// Each lamp box tells a screen reader its lamps as "AL1 on, AL2 off, ...".
void MonitorWindow::describeLampBoxes() {
    for (std::size_t box = 0; box < lampBoxes_.size(); ++box) {
        QStringList states;
        const std::size_t first = box == 0 ? 0 : 4;
        const std::size_t last = box == 0 ? 4 : lamps_.size();
        for (std::size_t i = first; i < last; ++i) {
            // isHidden() and not isVisible(): the constructor calls this before the window is
            // shown, when no child is visible yet though none has been hidden.
            if (lamps_[i]->isHidden()) continue;
            states << text(kav::monitor::monitorLamps[i].caption) + ' ' +
                          lamps_[i]->accessibleDescription();
        }
        lampBoxes_[box]->setAccessibleDescription(states.join(QStringLiteral(", ")));
    }
}

void MonitorWindow::darkenMarkers() {
    for (QLabel* marker : markers_) setLamp(marker, markerImages_, false);
    // -1 stands for no lit marker, so the next lightMarker() has nothing to darken first.
    litMarker_ = -1;
}

// Only the marker that goes dark and the one that lights change.
void MonitorWindow::lightMarker(int row) {
    if (row == litMarker_) return;
    // Going from row 3 to row 4, for instance, darkens marker 3, lights marker 4 and stores 4.
    if (litMarker_ >= 0) setLamp(markers_[litMarker_], markerImages_, false);
    setLamp(markers_[row], markerImages_, true);
    litMarker_ = row;
}

void MonitorWindow::keyPressEvent(QKeyEvent* event) {
    // Keys kept back here never reach QDialog, which would click the default button on Enter.
    if (!forms::keepEnterAndEsc(event)) QDialog::keyPressEvent(event);
}

void MonitorWindow::closeEvent(QCloseEvent* event) {
    // Refused first, because a run may have to end before the window can go; closeMonitor() then
    // decides.
    event->ignore();
    closeMonitor();
}

void runMonitorWindow(ToolState& state, UserMessages& messages, QWidget* parent, MonitorTime time) {
    MonitorWindow monitor(state, messages, parent, kav::monitor::systemLocalTime, time);
    // Returns once done() has been called; the destructor then ends or joins whatever worker is
    // left.
    monitor.exec();
}

}  // namespace kav::gui::monitor

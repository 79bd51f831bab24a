/*
 * Searches a COM port for regulators over the chosen line settings and addresses, and lets the
 * user adopt one that was found. Starting freezes the inputs, makes a plan and runs it on a worker
 * thread, which hands status, progress and results to the UI thread. Stopping just sets an atomic
 * flag the worker looks at, and the worker closes the port before its last hand-over, finish(),
 * frees the controls again. A window closed during a scan stays until that hand-over, and the
 * destructor waits for any worker left. The tool's settings change only when a result is used.
 */
#include "gui/ports/bus_scan_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <optional>

#include "forms/setup_choices.h"
#include "forms/setup_texts.h"
#include "gui/forms/dialog_font.h"
#include "gui/forms/dialog_keys.h"
#include "link/port_location.h"
#include "link/port_texts.h"
#include "model/comm_settings.h"
#include "ports/com_link.h"
#include "ports/ports_texts.h"
#include "ports/scan_choice.h"
#include "ports/scan_form.h"
#include "ports/scan_notes.h"
#include "ports/serial_scan_line.h"
#include "transfer/transfer_context.h"

namespace kav::gui::ports {

namespace {

// The rest after a reply is taken in slices, so that Stop ends it within one.
constexpr std::chrono::milliseconds restSlice{10};

QString text(const char* utf8) { return QString::fromUtf8(utf8); }
QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

// Lives on the worker's stack for one scan. Its dialog outlives it because the destructor waits
// for the worker.
class BusScanDialog::WorkerView : public kav::ports::ScanView {
public:
    WorkerView(BusScanDialog& dialog, int comNumber) : dialog_(dialog), com_(comNumber) {}

    void settingStarted(const kav::ports::LineSetting& line) override {
        // Put together on the worker thread; only the finished string is passed to the UI thread.
        const QString status = text(kav::ports::scanTryingText(com_, line));
        dialog_.worker_.onUi([this, status] { dialog_.showStatus(status); });
    }
    void progress(int done, int steps) override {
        dialog_.worker_.onUi([this, done, steps] {
            // The range goes first, since a progress bar ignores a value outside its current
            // range.
            dialog_.progress_->setRange(0, steps);
            dialog_.progress_->setValue(done);
        });
    }
    void found(std::size_t index, const kav::ports::FoundRegulator& regulator) override {
        dialog_.worker_.onUi([this, index, regulator] { dialog_.showFound(index, regulator); });
    }
    // Read directly on the worker, without a hand-over; the acquire load pairs with the release
    // stores made by the UI thread.
    bool stopRequested() override { return dialog_.stop_.load(std::memory_order_acquire); }

private:
    BusScanDialog& dialog_;
    int com_;
};

// Creates the widgets in the initialiser list, then fills, arranges and connects them. The port
// tooltips come from a probe made now, while the window opens.
BusScanDialog::BusScanDialog(ToolState& state, UserMessages& messages, QWidget* parent, Wait wait)
    : QDialog(parent),
      state_(state),
      messages_(messages),
      wait_(std::move(wait)),
      worker_(this),
      port_(new QComboBox(this)),
      firstAddress_(new QSpinBox(this)),
      lastAddress_(new QSpinBox(this)),
      startStop_(new QPushButton(text(kav::ports::texts::scanStart), this)),
      progress_(new QProgressBar(this)),
      status_(new QLabel(this)),
      found_(new QTableWidget(0, static_cast<int>(kav::ports::scanColumns), this)),
      use_(new QPushButton(text(kav::ports::texts::scanUse), this)) {
    setWindowTitle(text(kav::ports::texts::scanCaption));
    setFont(forms::dialogFont());

    // Each COM with where it leads; the settings' port first chosen.
    for (int n = model::lowestComNumber; n <= model::highestComNumber; ++n) {
        const link::PortLocation location = link::locateComPort(n, state_.paths.sharedFolder);
        // The COM number is stored as the item's data, which is where start() reads it from.
        port_->addItem(text(kav::ports::comChoiceText(location)), n);
        // COM n is item n - 1, which holds as long as the lowest COM number is 1. The item must
        // have been added before its tooltip is set.
        port_->setItemData(n - 1,
                           text(link::portTooltipText(location, link::probePort(location.path))),
                           Qt::ToolTipRole);
    }
    port_->setCurrentIndex(kav::ports::preselectedCom(state_.settings) - model::lowestComNumber);
    auto* portLabel = new QLabel(text(kav::forms::setupTexts::port), this);
    portLabel->setBuddy(port_);
    port_->setAccessibleName(text(kav::forms::setupTexts::port));

    // One group box per line-setting group, its boxes in the core's order.
    std::vector<QGroupBox*> groups;
    QHBoxLayout* row = nullptr;
    std::optional<kav::ports::ScanSettingGroup> rowGroup;
    for (const kav::ports::ScanSettingBox& choice : kav::ports::scanSettingBoxes()) {
        const std::string title = kav::ports::scanGroupTitle(choice.group);
        // The empty optional differs from any group, so the first choice opens the first box.
        // Choices of one group must be adjacent: a group that came back later would get a second
        // box.
        if (rowGroup != choice.group) {
            rowGroup = choice.group;
            groups.push_back(new QGroupBox(text(title), this));
            row = new QHBoxLayout(groups.back());
        }
        const std::string caption(choice.caption);
        auto* check = new QCheckBox(text(caption), groups.back());
        check->setChecked(true);
        // The caption alone would not tell a screen reader which group the box belongs to.
        check->setAccessibleName(text(title + " " + caption));
        row->addWidget(check);
        // Kept in the order of scanSettingBoxes(), because request() passes the ticks on by
        // position alone.
        settingBoxes_.push_back(check);
    }

    // Set before the values, which a spin box clamps to its range, 0 to 99 by default.
    for (QSpinBox* box : {firstAddress_, lastAddress_})
        box->setRange(model::lowestDeviceAddress, model::highestDeviceAddress);
    firstAddress_->setValue(1);
    lastAddress_->setValue(model::highestDeviceAddress);
    auto* rangeLabel = new QLabel(text(kav::ports::texts::scanAddressRange), this);
    rangeLabel->setBuddy(firstAddress_);
    firstAddress_->setAccessibleName(text(std::string(kav::ports::texts::scanAddressRange) + " 1"));
    lastAddress_->setAccessibleName(text(std::string(kav::ports::texts::scanAddressRange) + " 2"));

    // Not 0 to 0, which Qt would show as a busy bar.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    // Named by what they are; a screen reader reads the status as the description and the
    // bar's value as its value.
    progress_->setAccessibleName(text(kav::ports::texts::scanProgressName));
    status_->setAccessibleName(text(kav::ports::texts::scanStatusName));

    found_->setHorizontalHeaderLabels(
        {text(kav::ports::texts::columnAddress), text(kav::ports::texts::columnModel),
         text(kav::ports::texts::columnOptions), text(kav::forms::setupTexts::speed),
         text(kav::forms::setupTexts::parity), text(kav::forms::setupTexts::stopBits),
         text(kav::ports::texts::columnOtherSettings)});
    found_->verticalHeader()->hide();
    found_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    found_->setSelectionBehavior(QAbstractItemView::SelectRows);
    found_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The short columns fit their texts; the options and the other settings take the rest
    // and wrap.
    found_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Counted from the header labels above, with address as 0: options are 2 and the other
    // settings 6. This follows the call for all columns, which would otherwise overwrite it.
    for (int wide : {2, 6}) {
        found_->horizontalHeader()->setSectionResizeMode(wide, QHeaderView::Stretch);
    }
    found_->setWordWrap(true);
    found_->setAccessibleName(text(kav::ports::texts::scanResultsName));
    // Tab moves on to the buttons; the arrow keys move inside.
    found_->setTabKeyNavigation(false);

    auto* close = new QPushButton(text(kav::ports::texts::close), this);

    auto* range = new QHBoxLayout;
    range->addWidget(firstAddress_);
    range->addWidget(new QLabel(QStringLiteral("～"), this));
    range->addWidget(lastAddress_);
    range->addStretch(1);
    auto* top = new QGridLayout;
    top->addWidget(portLabel, 0, 0);
    top->addWidget(port_, 0, 1);
    top->addWidget(rangeLabel, 1, 0);
    top->addLayout(range, 1, 1);
    top->setColumnStretch(1, 1);
    auto* groupRow = new QHBoxLayout;
    for (QGroupBox* group : groups) groupRow->addWidget(group);
    auto* run = new QHBoxLayout;
    run->addWidget(startStop_);
    run->addWidget(progress_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(use_);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(groupRow);
    layout->addLayout(run);
    layout->addWidget(status_);
    // The table has the only vertical stretch, so it takes the extra height when the window grows.
    layout->addWidget(found_, 1);
    layout->addLayout(bottom);
    resize(620, 480);

    // Tab follows the eye: the port and addresses, the line settings, the start, the results.
    QWidget* previous = port_;
    // Links the given widget after the one before it and remembers it, so the order of the calls
    // below is the Tab order.
    const auto next = [&previous](QWidget* w) {
        setTabOrder(previous, w);
        previous = w;
    };
    next(firstAddress_);
    next(lastAddress_);
    for (QCheckBox* box : settingBoxes_) next(box);
    next(startStop_);
    next(found_);
    next(use_);
    next(close);

    connect(startStop_, &QPushButton::clicked, this, &BusScanDialog::startOrStop);
    connect(use_, &QPushButton::clicked, this, &BusScanDialog::useChosen);
    // Goes to the overridden reject(), so closing during a scan stops the scan first.
    connect(close, &QPushButton::clicked, this, &BusScanDialog::reject);
    connect(found_, &QTableWidget::itemSelectionChanged, this, &BusScanDialog::updateButtons);
    updateButtons();
}

// Waits here while the widgets still exist, since hand-overs served during the wait may touch
// them.
BusScanDialog::~BusScanDialog() { stopAndWait(); }

std::optional<kav::ports::ScanRequest> BusScanDialog::request() const {
    std::vector<bool> ticked;
    for (QCheckBox* box : settingBoxes_) ticked.push_back(box->isChecked());
    // The addresses are passed as entered, without being put in order here. An empty answer makes
    // start() show a message and leave everything as it was.
    return kav::ports::scanRequest(ticked, firstAddress_->value(), lastAddress_->value());
}

void BusScanDialog::startOrStop() {
    if (scanning()) {
        // Only asks for the stop; finish() restores the controls once the worker has reacted.
        stop_.store(true, std::memory_order_release);
        startStop_->setEnabled(false);  // until the worker has closed the port
    } else {
        start();
    }
}

void BusScanDialog::start() {
    const std::optional<kav::ports::ScanRequest> r = request();
    if (!r) {
        messages_.showMessage(kav::ports::texts::scanNothingChosen);
        return;
    }
    // Kept for the whole scan and after it: if COM 3 was scanned and the list is then moved to COM
    // 5, a regulator that was found is still adopted with COM 3.
    scannedCom_ = port_->currentData().toInt();
    scannedLocation_ = link::locateComPort(scannedCom_, state_.paths.sharedFolder);
    // A copy, so that scanning another port leaves the tool's own settings alone.
    model::CommSettings settings = state_.settings;
    settings.setComNumber(scannedCom_);
    const bool fixedLine = link::lineFixedByServer(scannedLocation_);
    const kav::ports::ScanPlan plan = kav::ports::planScan(*r, settings, fixedLine);
    // Also clears a note left by an earlier scan on another port.
    fixedLineNote_ = fixedLine ? text(kav::ports::texts::scanFixedLine) : QString();

    // The list and the table are emptied together, because a regulator's index is also its row.
    regulators_.clear();
    found_->setRowCount(0);
    // Cleared before the worker starts; a stop left over from the last scan would end this one at
    // once.
    stop_.store(false);
    startStop_->setText(text(kav::ports::texts::scanStop));
    for (QWidget* w : std::initializer_list<QWidget*>{port_, firstAddress_, lastAddress_}) {
        w->setEnabled(false);
    }
    for (QCheckBox* box : settingBoxes_) box->setEnabled(false);
    progress_->setRange(0, plan.steps());
    progress_->setValue(0);

    // Set before the worker starts and cleared by finish(), so a click in between counts as a
    // stop.
    scanning_ = true;
    // The plan and settings are captured by value, as start() returns long before the worker is
    // done with them.
    worker_.start([this, plan, settings] {
        kav::ports::SerialScanLine line(state_.port, settings, state_.paths.sharedFolder);
        WorkerView view(*this, scannedCom_);
        // The rest after a reply gives way to Stop, which then ends within one reply timeout.
        const auto rest = [this](std::chrono::milliseconds total) {
            // With 25 ms to rest, for example, it waits 10, 10 and 5 ms; the remainder then drops
            // below zero and the loop ends. The flag is checked before each slice.
            for (auto left = total; left.count() > 0 && !stop_.load(std::memory_order_acquire);
                 left -= restSlice) {
                wait_(std::min(left, restSlice));
            }
        };
        // Written on the worker and read in finish(), which runs only through the hand-over below.
        result_ = kav::ports::runScan(plan, line, view, rest);
        // Closed before the end is announced, so the port is released by the time a new scan can
        // be started.
        line.close();
        worker_.onUi([this] { finish(result_.end, result_.portResult); });
    });
    updateButtons();
}

// On the UI thread, as the worker's last hand-over; the worker is joined at the next start or
// when the window goes.
void BusScanDialog::finish(kav::ports::ScanEnd end, link::PortOpenResult portResult) {
    scanning_ = false;
    // The wait in stopAndWait() is serving this call, so the controls are left alone.
    if (closing_) return;
    if (closeWhenEnded_) {
        closeWhenEnded_ = false;
        // The base method on purpose: the override would join the worker, which is itself waiting
        // for this hand-over to return.
        QDialog::reject();
        return;
    }
    startStop_->setText(text(kav::ports::texts::scanStart));
    startStop_->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{port_, firstAddress_, lastAddress_}) {
        w->setEnabled(true);
    }
    for (QCheckBox* box : settingBoxes_) box->setEnabled(true);
    showStatus(text(kav::ports::scanEndText(result_)));
    // These two ends bring a message besides the status text, with details that depend on where
    // the scanned port leads.
    if (end == kav::ports::ScanEnd::portUnusable) {
        messages_.showMessage(link::portOpenMessageText(portResult),
                              link::portHelpText(portResult, scannedLocation_));
    } else if (end == kav::ports::ScanEnd::lineLost) {
        messages_.showMessage(kav::ports::texts::scanLineLost,
                              kav::ports::lineLostDetail(result_, scannedLocation_));
    }
    // Needed again now that the scan is over, since a row selected during it did not enable the
    // use button.
    updateButtons();
}

// Serves the worker's hand-overs until it has closed the port and ended.
void BusScanDialog::stopAndWait() {
    // Nothing to do if no worker was started or it has already been joined, so repeated calls are
    // harmless.
    if (!worker_.joinable()) return;
    stop_.store(true, std::memory_order_release);
    // Set before the wait, because finish() is served inside it and looks at this flag.
    closing_ = true;  // the window goes: its end is not shown
    worker_.joinServing();
}

void BusScanDialog::useChosen() {
    const int row = found_->currentRow();
    // The current row is -1 when there is none; the upper bound keeps the index within the list.
    if (scanning() || row < 0 || row >= static_cast<int>(regulators_.size())) return;
    // The one place where this dialog writes to the tool's settings.
    kav::ports::useFoundRegulator(regulators_[static_cast<std::size_t>(row)], scannedCom_,
                                  state_.settings);
    accept();
}

// A new regulator gets a row at the end; one found again gets its row's texts anew.
void BusScanDialog::showFound(std::size_t index,
                              const kav::ports::FoundRegulator& regulator) {
    const int row = static_cast<int>(index);
    // An index equal to the list's size means a new regulator, a smaller one a repeat. With two in
    // the list, index 2 adds a third row and index 1 replaces the second.
    const bool added = index == regulators_.size();
    if (added) {
        regulators_.push_back(regulator);
        found_->insertRow(row);
    } else {
        regulators_[index] = regulator;
    }
    const auto cells = kav::ports::scanRowTexts(regulator);
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
        auto* item = new QTableWidgetItem(text(cells[c]));
        item->setToolTip(item->text());
        // The table owns the item and deletes the one it replaces, so repeats leave nothing
        // behind.
        found_->setItem(row, c, item);
    }
    // Done once all cells are filled, because the wrapped texts determine the height.
    found_->resizeRowToContents(row);
    // Selects the first find, so it can be used as soon as the scan ends unless the user picks
    // another row.
    if (added && row == 0) found_->selectRow(0);
}

void BusScanDialog::updateButtons() {
    // Both are checked because a table can have a current cell while nothing is selected.
    use_->setEnabled(!scanning() && found_->currentRow() >= 0 &&
                     !found_->selectedItems().isEmpty());
}

// A raw TCP line's note stays under whatever the scan says.
void BusScanDialog::showStatus(const QString& status) {
    // Joins the two with a line break only if both have text, so neither leaves an empty line.
    const QString shown =
        fixedLineNote_.isEmpty() ? status
                                 : (status.isEmpty() ? fixedLineNote_ : status + '\n' + fixedLineNote_);
    status_->setText(shown);
    status_->setAccessibleDescription(shown);
}

// A scan going on is stopped and the window goes at its end, so the UI thread never waits on
// the line (a network line's connect may hold the worker for seconds).
void BusScanDialog::reject() {
    // Esc and the close box arrive here too through QDialog. As the window stays visible, Qt
    // ignores the close event, and finish() closes it later.
    if (scanning()) {
        stop_.store(true, std::memory_order_release);
        startStop_->setEnabled(false);
        closeWhenEnded_ = true;
        return;
    }
    // With no scan going on, this merely joins a worker that has already finished.
    stopAndWait();
    QDialog::reject();
}

void BusScanDialog::keyPressEvent(QKeyEvent* event) {
    // Enter is kept from QDialog, which would click a default button; Esc still passes through and
    // leads to reject().
    if (!forms::keepEnter(event)) QDialog::keyPressEvent(event);
}

}  // namespace kav::gui::ports

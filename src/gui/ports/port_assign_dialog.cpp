/*
 * Shows for every COM port where its link leads and lets the user pick another serial device for
 * it. refresh() reads the COM map and the devices present, fills one row per map entry and carries
 * over what was picked before; it runs at opening, on device changes and after a partly refused
 * OK. accept() compares the picks with the map last read and applies the differences. The link
 * that leads to COM n is always in row n - 1, which ties the table, map_ and the list of picks
 * together.
 */
#include "gui/ports/port_assign_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "forms/setup_texts.h"
#include "gui/forms/dialog_font.h"
#include "gui/forms/dialog_keys.h"
#include "link/port_texts.h"
#include "ports/com_assignment.h"
#include "ports/com_link.h"
#include "ports/device_discovery.h"
#include "ports/ports_texts.h"

namespace kav::gui::ports {

namespace {

// Column positions in the table. The header labels in the constructor are listed in this same
// order.
constexpr int columnPort = 0;
constexpr int columnNow = 1;
constexpr int columnState = 2;
constexpr int columnChoice = 3;
// Without the device manager's events the list is read again this often.
constexpr int rescanMs = 2000;

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The text of a device in the choice boxes; the path alone is stored as the item's data and
// compared.
QString deviceText(const kav::ports::SerialDevice& device) {
    return fromUtf8(device.label() + "  " + device.path);
}

}  // namespace

// Builds the table, fills it once and then sets up the watch for device changes. A caller may
// supply its own device source; an empty function means the devices are discovered on the system.
PortAssignDialog::PortAssignDialog(std::string sharedFolder, UserMessages& messages,
                                   QWidget* parent, DeviceSource devices)
    : QDialog(parent),
      sharedFolder_(std::move(sharedFolder)),
      messages_(messages),
      devices_(devices ? std::move(devices) : DeviceSource(kav::ports::discoverSerialDevices)),
      table_(new QTableWidget(0, 4, this)) {
    setWindowTitle(QString::fromUtf8(kav::ports::texts::assignCaption));
    setFont(forms::dialogFont());
    table_->setHorizontalHeaderLabels({QString::fromUtf8(kav::ports::texts::assignColumnPort),
                                       QString::fromUtf8(kav::ports::texts::assignColumnNow),
                                       QString::fromUtf8(kav::ports::texts::assignColumnState),
                                       QString::fromUtf8(kav::ports::texts::assignColumnChoice)});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->horizontalHeader()->setSectionResizeMode(columnPort, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(columnState, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(columnNow, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(columnChoice, QHeaderView::Stretch);
    table_->setAccessibleName(QString::fromUtf8(kav::ports::texts::assignCaption));

    auto* note = new QLabel(QString::fromUtf8(kav::ports::texts::assignNote), this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QString::fromUtf8(kav::forms::setupTexts::ok), QDialogButtonBox::AcceptRole);
    buttons->addButton(QString::fromUtf8(kav::forms::setupTexts::cancel),
                       QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &PortAssignDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PortAssignDialog::reject);

    auto* layout = new QVBoxLayout(this);
    // The notice only informs: the table is still filled and OK stays enabled, so the assignments
    // can be looked at in any case.
    if (const kav::ports::ComLinkResult may = kav::ports::comLinksChangeable(sharedFolder_);
        may != kav::ports::ComLinkResult::done) {
        // Told before the user picks anything, not only when OK fails.
        auto* refused =
            new QLabel(fromUtf8(kav::ports::comLinkMessage(may, sharedFolder_, 1)), this);
        refused->setObjectName(QStringLiteral("notWritable"));
        refused->setWordWrap(true);
        layout->addWidget(refused);
    }
    layout->addWidget(table_);
    layout->addWidget(note);
    layout->addWidget(buttons);
    resize(760, 560);

    refresh();

    watch_ = std::make_unique<kav::ports::DeviceWatch>();
    // A negative descriptor means that device events cannot be had, and the timer reads the list
    // again instead.
    if (watch_->fd() >= 0) {
        auto* notifier = new QSocketNotifier(watch_->fd(), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] {
            // The notifier fires again as long as input is left unread, so takeEvents is called at
            // every activation; its result decides whether the list is read again.
            if (watch_->takeEvents()) refresh();
        });
    } else {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &PortAssignDialog::refresh);
        timer->start(rescanMs);
    }
}

// Defined here because the header only declares DeviceWatch, and unique_ptr needs the complete
// type to delete it.
PortAssignDialog::~PortAssignDialog() = default;

// Takes the COM number counted from 1, so COM3 is row 2. Gives null when that row does not exist
// or has no box yet, which callers have to check.
QComboBox* PortAssignDialog::choice(int comNumber) const {
    return qobject_cast<QComboBox*>(table_->cellWidget(comNumber - 1, columnChoice));
}

// One path per table row, in row order. An empty path means no device, and also stands for a row
// without a box.
std::vector<std::string> PortAssignDialog::chosenPaths() const {
    std::vector<std::string> chosen;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QComboBox* box = choice(row + 1);
        chosen.push_back(box ? box->currentData().toString().toStdString() : std::string());
    }
    return chosen;
}

// Rebuilds the cells but keeps the boxes that exist. The picks must be taken before the rows are
// touched, since fillChoice clears each box.
void PortAssignDialog::refresh() {
    // What the user has picked so far survives a refresh; a new row starts at its link.
    const std::vector<std::string> picked = chosenPaths();
    map_ = kav::ports::comMap(sharedFolder_);
    present_ = devices_();
    // Rows beyond the new size are removed together with their boxes; added rows start without
    // one.
    table_->setRowCount(static_cast<int>(map_.size()));
    for (int row = 0; row < static_cast<int>(map_.size()); ++row) {
        const kav::ports::ComMapEntry& entry = map_[static_cast<std::size_t>(row)];
        auto cell = [&](int column, const std::string& text) {
            auto* item = new QTableWidgetItem(fromUtf8(text));
            item->setToolTip(fromUtf8(link::portTooltipText(entry.location, entry.presence)));
            // The table owns the item and deletes the one it replaces, so repeated refreshes do
            // not pile up items.
            table_->setItem(row, column, item);
        };
        cell(columnPort, entry.location.name);
        cell(columnNow, entry.location.device());
        cell(columnState, std::string(link::portPresenceText(entry.presence)));
        // On the first call the table has no rows, so picked is empty and each row starts at its
        // link's target. Later calls find a box in the row and pass on its pick.
        const bool known = static_cast<std::size_t>(row) < picked.size() && choice(row + 1);
        fillChoice(
            row, known ? picked[static_cast<std::size_t>(row)] : kav::ports::currentChoice(entry));
    }
}

// "(なし)", the devices present and, when the link leads elsewhere (a device unplugged now),
// that target too, so OK without a change leaves the link as it is.
void PortAssignDialog::fillChoice(int row, const std::string& keep) {
    QComboBox* box = choice(row + 1);
    // The box is made once per row and then reused; the table owns it after setCellWidget.
    if (!box) {
        box = new QComboBox(table_);
        box->setAccessibleName(fromUtf8(map_[static_cast<std::size_t>(row)].location.name + " " +
                                        kav::ports::texts::assignColumnChoice));
        table_->setCellWidget(row, columnChoice, box);
    }
    // Clearing and refilling changes the current index several times; the blocker keeps the box
    // from signalling these steps as if the user had chosen.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem(QString::fromUtf8(kav::ports::texts::noDevice), QString());
    for (const kav::ports::SerialDevice& device : present_) {
        box->addItem(deviceText(device), fromUtf8(device.path));
    }
    // An empty keep matches the first entry, index 0. With two devices present the list has
    // indexes 0 to 2, so a path that matches none of them is appended as index 3 and selected.
    int index = box->findData(fromUtf8(keep));
    if (index < 0) {
        box->addItem(fromUtf8(std::string(kav::ports::texts::keepLink) + "  " + keep),
                     fromUtf8(keep));
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

// Closes only when no change was refused. Otherwise the other changes may already be in place, so
// the refusals are shown and the dialog stays open.
void PortAssignDialog::accept() {
    const std::vector<std::string> refused =
        kav::ports::applyComChanges(sharedFolder_, kav::ports::changesBetween(map_, chosenPaths()));
    if (refused.empty()) {
        QDialog::accept();
        return;
    }
    std::string text;
    for (const std::string& line : refused) text += (text.empty() ? "" : "\n") + line;
    messages_.showMessage(text);
    // Reads the links as they are now. The picks are kept, so a refused row still shows the wanted
    // device and the next OK compares it with the fresh map.
    refresh();
}

// Keys taken by keepEnterAndEsc stop here; the rest get the dialog's usual handling.
void PortAssignDialog::keyPressEvent(QKeyEvent* event) {
    if (!forms::keepEnterAndEsc(event)) QDialog::keyPressEvent(event);
}

}  // namespace kav::gui::ports

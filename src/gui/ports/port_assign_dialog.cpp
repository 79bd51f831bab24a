#include "gui/ports/port_assign_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "forms/setup_texts.h"
#include "gui/forms/dialog_font.h"
#include "gui/forms/dialog_keys.h"
#include "link/net_address.h"
#include "link/port_location.h"
#include "link/port_texts.h"
#include "ports/com_assignment.h"
#include "ports/com_link.h"
#include "ports/device_discovery.h"
#include "ports/ports_texts.h"

namespace kav::gui::ports {

namespace {

constexpr int columnPort = 0;
constexpr int columnNow = 1;
constexpr int columnState = 2;
constexpr int columnChoice = 3;
// Without the device manager's events the list is read again this often.
constexpr int rescanMs = 2000;

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

QString deviceText(const kav::ports::SerialDevice& device) {
    return fromUtf8(device.label() + "  " + device.path);
}

// Marks the one entry of a list that is a network line rather than a device.
constexpr int networkRole = Qt::UserRole + 1;

QString networkText(const std::string& url) {
    return fromUtf8(std::string(kav::ports::texts::networkItem) + "  " + url);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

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
    // The row with the focus shows as chosen; Tab leaves the table, the arrow keys move in it,
    // and Space, F4 or Alt+Down open the row's list (see eventFilter).
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setTabKeyNavigation(false);
    table_->installEventFilter(this);
    table_->horizontalHeader()->setSectionResizeMode(columnPort, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(columnState, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(columnNow, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(columnChoice, QHeaderView::Stretch);
    table_->setAccessibleName(QString::fromUtf8(kav::ports::texts::assignCaption));

    auto* note = new QLabel(QString::fromUtf8(kav::ports::texts::assignNote), this);
    note->setWordWrap(true);
    // Made before the buttons, so Tab reaches it between the table and OK.
    networkLabel_ = new QLabel(this);
    networkEdit_ = new QLineEdit(this);
    networkEdit_->setPlaceholderText(QString::fromUtf8(kav::ports::texts::networkHint));
    networkEdit_->setMaxLength(static_cast<int>(link::networkEntryMaxBytes) - 1);
    networkLabel_->setBuddy(networkEdit_);
    networkStatus_ = new QLabel(this);
    networkStatus_->setWordWrap(true);
    networkStatus_->setAccessibleName(QString::fromUtf8(kav::ports::texts::networkName));
    connect(networkEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        chooseNetwork(table_->currentRow(), text.trimmed().toStdString());
    });
    connect(table_, &QTableWidget::currentCellChanged, this,
            [this](int row) { showNetworkOf(row); });
    auto* networkRow = new QHBoxLayout;
    networkRow->addWidget(networkLabel_);
    networkRow->addWidget(networkEdit_, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QString::fromUtf8(kav::ports::texts::assignOk),
                       QDialogButtonBox::AcceptRole);
    buttons->addButton(QString::fromUtf8(kav::ports::texts::assignCancel),
                       QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &PortAssignDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PortAssignDialog::reject);

    auto* layout = new QVBoxLayout(this);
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
    layout->addLayout(networkRow);
    layout->addWidget(networkStatus_);
    layout->addWidget(note);
    layout->addWidget(buttons);
    resize(760, 560);

    refresh();
    table_->setCurrentCell(0, columnChoice);
    showNetworkOf(0);
    table_->setFocus();

    watch_ = std::make_unique<kav::ports::DeviceWatch>();
    if (watch_->fd() >= 0) {
        auto* notifier = new QSocketNotifier(watch_->fd(), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] {
            if (watch_->takeEvents()) refresh();
        });
    } else {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &PortAssignDialog::refresh);
        timer->start(rescanMs);
    }
}

PortAssignDialog::~PortAssignDialog() = default;

QComboBox* PortAssignDialog::choice(int comNumber) const {
    return qobject_cast<QComboBox*>(table_->cellWidget(comNumber - 1, columnChoice));
}

std::vector<std::string> PortAssignDialog::chosenPaths() const {
    std::vector<std::string> chosen;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QComboBox* box = choice(row + 1);
        chosen.push_back(box ? box->currentData().toString().toStdString() : std::string());
    }
    return chosen;
}

void PortAssignDialog::refresh() {
    // What the user has picked so far survives a refresh; a new row starts at its link.
    const std::vector<std::string> picked = chosenPaths();
    map_ = kav::ports::comMap(sharedFolder_);
    present_ = devices_();
    table_->setRowCount(static_cast<int>(map_.size()));
    for (int row = 0; row < static_cast<int>(map_.size()); ++row) {
        const kav::ports::ComMapEntry& entry = map_[static_cast<std::size_t>(row)];
        auto cell = [&](int column, const std::string& text) {
            auto* item = new QTableWidgetItem(fromUtf8(text));
            item->setToolTip(fromUtf8(link::portTooltipText(entry.location, entry.presence)));
            nameCell(*item, row, column);
            item->setData(Qt::AccessibleDescriptionRole, item->text());
            table_->setItem(row, column, item);
        };
        cell(columnPort, entry.location.name);
        cell(columnNow, entry.location.device());
        cell(columnState, std::string(link::portPresenceText(entry.presence)));
        cell(columnChoice, {});
        const bool known = static_cast<std::size_t>(row) < picked.size() && choice(row + 1);
        fillChoice(
            row, known ? picked[static_cast<std::size_t>(row)] : kav::ports::currentChoice(entry));
    }
}

// "(なし)", the devices present and, when the link leads elsewhere (a device unplugged now),
// that target too, so OK without a change leaves the link as it is.
void PortAssignDialog::fillChoice(int row, const std::string& keep) {
    QComboBox* box = choice(row + 1);
    if (!box) {
        box = new QComboBox(table_);
        box->setAccessibleName(fromUtf8(map_[static_cast<std::size_t>(row)].location.name + " " +
                                        kav::ports::texts::assignColumnChoice));
        // Reached through its row: the keys stay with the table, so Tab passes it in one step
        // and an arrow key never changes a choice unasked.
        box->setFocusPolicy(Qt::NoFocus);
        box->setFocusProxy(table_);
        connect(box, &QComboBox::currentIndexChanged, this, [this, row] { describeChoice(row); });
        connect(box, &QComboBox::activated, this, [this, row] {
            table_->setCurrentCell(row, columnChoice);
            showNetworkOf(row);
        });
        table_->setCellWidget(row, columnChoice, box);
    }
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem(QString::fromUtf8(kav::ports::texts::noDevice), QString());
    for (const kav::ports::SerialDevice& device : present_) {
        box->addItem(deviceText(device), fromUtf8(device.path));
    }
    int index = box->findData(fromUtf8(keep));
    if (index < 0 && link::looksLikeNetAddress(keep)) {
        box->addItem(networkText(keep), fromUtf8(keep));
        index = box->count() - 1;
        box->setItemData(index, true, networkRole);
    } else if (index < 0) {
        box->addItem(fromUtf8(std::string(kav::ports::texts::keepLink) + "  " + keep),
                     fromUtf8(keep));
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
    describeChoice(row);
}

void PortAssignDialog::chooseNetwork(int row, const std::string& url) {
    QComboBox* box = choice(row + 1);
    if (!box) return;
    const int entry = box->findData(true, networkRole);
    if (url.empty()) {
        if (entry >= 0) box->removeItem(entry);
        box->setCurrentIndex(0);
    } else if (entry >= 0) {
        box->setItemText(entry, networkText(url));
        box->setItemData(entry, fromUtf8(url));
        box->setCurrentIndex(entry);
    } else {
        box->addItem(networkText(url), fromUtf8(url));
        box->setItemData(box->count() - 1, true, networkRole);
        box->setCurrentIndex(box->count() - 1);
    }
    describeChoice(row);
    showNetworkFault(url);
}

// What the parser refuses in the address typed, under the edit and as its description.
void PortAssignDialog::showNetworkFault(const std::string& url) {
    const link::NetAddressParse parsed = link::parseNetAddress(url);
    networkStatus_->setText(url.empty() || parsed.address ? QString() : fromUtf8(link::netAddressFaultText(parsed)));
    networkEdit_->setAccessibleDescription(networkStatus_->text());
}

void PortAssignDialog::showNetworkOf(int row) {
    if (row < 0 || row >= static_cast<int>(map_.size())) return;
    const std::string& com = map_[static_cast<std::size_t>(row)].location.name;
    networkLabel_->setText(fromUtf8(com + kav::ports::texts::networkLabel));
    networkEdit_->setAccessibleName(fromUtf8(com + " " + kav::ports::texts::networkName));
    const QComboBox* box = choice(row + 1);
    const std::string chosen = box ? box->currentData().toString().toStdString() : std::string();
    const QString shown = link::looksLikeNetAddress(chosen) ? fromUtf8(chosen) : QString();
    if (networkEdit_->text() != shown) networkEdit_->setText(shown);
    showNetworkFault(shown.toStdString());
}

// A cell is named by its row and column ("COM3 割当"); what it shows is its description.
void PortAssignDialog::nameCell(QTableWidgetItem& item, int row, int column) const {
    item.setData(Qt::AccessibleTextRole,
                 fromUtf8(map_[static_cast<std::size_t>(row)].location.name) + ' ' +
                     table_->horizontalHeaderItem(column)->text());
}

// The choice's cell carries what its list shows, which the list itself covers.
void PortAssignDialog::describeChoice(int row) {
    const QComboBox* box = choice(row + 1);
    QTableWidgetItem* item = table_->item(row, columnChoice);
    if (box && item) item->setData(Qt::AccessibleDescriptionRole, box->currentText());
}

bool PortAssignDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool opens = key->key() == Qt::Key_Space || key->key() == Qt::Key_F4 ||
                           (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier);
        QComboBox* box = choice(table_->currentRow() + 1);
        if (opens && box) {
            box->showPopup();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The choices are looked at as kavctl ports --assign looks at them: a refusal writes nothing
// and keeps the window open, a warning is told and the changes are written.
void PortAssignDialog::accept() {
    const std::vector<kav::ports::ComChange> changes =
        kav::ports::changesBetween(map_, chosenPaths());
    const kav::ports::ChangesReview review = kav::ports::reviewComChanges(changes, map_);
    if (!review.refused.empty()) {
        messages_.showMessage(joined(review.refused));
        return;
    }
    if (!review.warned.empty()) messages_.showMessage(joined(review.warned));
    const std::vector<std::string> refused = kav::ports::applyComChanges(sharedFolder_, changes);
    if (refused.empty()) {
        QDialog::accept();
        return;
    }
    messages_.showMessage(joined(refused));
    refresh();
    showNetworkOf(table_->currentRow());
}

void PortAssignDialog::keyPressEvent(QKeyEvent* event) {
    if (!forms::keepEnter(event)) QDialog::keyPressEvent(event);
}

}  // namespace kav::gui::ports

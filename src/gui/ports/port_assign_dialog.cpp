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

// Column positions in the table. The header labels in the constructor are listed in this same
// order.
constexpr int columnPort = 0;
constexpr int columnNow = 1;
constexpr int columnState = 2;
constexpr int columnChoice = 3;
// Without the device manager's events the list is read again this often.
constexpr int rescanMs = 2000;

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Each entry of a list carries its kind beside its value.
constexpr int kindRole = Qt::UserRole + 1;

kav::ports::ChoiceEntry entryAt(const QComboBox& box, int index) {
    return {static_cast<kav::ports::ChoiceEntry::Kind>(box.itemData(index, kindRole).toInt()),
            box.itemData(index).toString().toStdString(), box.itemText(index).toStdString()};
}

void putEntry(QComboBox& box, int index, const kav::ports::ChoiceEntry& entry) {
    box.setItemText(index, fromUtf8(entry.text));
    box.setItemData(index, fromUtf8(entry.value));
    box.setItemData(index, static_cast<int>(entry.kind), kindRole);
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

std::vector<kav::ports::ShownRow> PortAssignDialog::shownRows() const {
    std::vector<kav::ports::ShownRow> rows;
    for (int row = 0; row < table_->rowCount(); ++row) {
        kav::ports::ShownRow shown;
        if (const QComboBox* box = choice(row + 1)) {
            for (int i = 0; i < box->count(); ++i) shown.list.push_back(entryAt(*box, i));
            shown.chosen = box->currentIndex();
            shown.held = box->view()->isVisible();
        }
        rows.push_back(std::move(shown));
    }
    return rows;
}

void PortAssignDialog::refresh() {
    kav::ports::AssignSources now{kav::ports::comMap(sharedFolder_), devices_()};
    const std::vector<kav::ports::RowUpdate> updates =
        kav::ports::planAssignRefresh(sources_, now, shownRows());
    sources_ = std::move(now);
    if (updates.empty()) return;
    const int current = table_->currentRow();
    const std::vector<std::string> before = chosenPaths();
    table_->setRowCount(static_cast<int>(sources_.map.size()));
    for (int row = 0; row < static_cast<int>(updates.size()); ++row) {
        const kav::ports::RowUpdate& update = updates[static_cast<std::size_t>(row)];
        if (update.cellsChanged) writeCells(row);
        updateChoice(row, update);
    }
    // A row that followed its link shows the link's network line; what is being typed stays.
    const auto at = static_cast<std::size_t>(current);
    if (current >= 0 && at < before.size() && chosenPaths()[at] != before[at] &&
        !networkEdit_->hasFocus()) {
        showNetworkOf(current);
    }
}

void PortAssignDialog::writeCells(int row) {
    const kav::ports::ComMapEntry& entry = sources_.map[static_cast<std::size_t>(row)];
    const QString tip = fromUtf8(link::portTooltipText(entry.location, entry.presence));
    auto cell = [&](int column, const std::string& text) {
        QTableWidgetItem* item = table_->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            table_->setItem(row, column, item);
        }
        item->setText(fromUtf8(text));
        item->setToolTip(tip);
        nameCell(*item, row, column);
        if (column != columnChoice) item->setData(Qt::AccessibleDescriptionRole, item->text());
    };
    cell(columnPort, entry.location.name);
    cell(columnNow, entry.location.device());
    cell(columnState, std::string(link::portPresenceText(entry.presence)));
    cell(columnChoice, {});
}

// The list is edited in place, never emptied and filled again, so an open list keeps the
// entry it has highlighted.
void PortAssignDialog::updateChoice(int row, const kav::ports::RowUpdate& update) {
    QComboBox* box = choice(row + 1);
    if (!box) {
        box = new QComboBox(table_);
        box->setAccessibleName(fromUtf8(sources_.map[static_cast<std::size_t>(row)].location.name +
                                        " " + kav::ports::texts::assignColumnChoice));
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
    {
        const QSignalBlocker quiet(box);
        for (const kav::ports::ListEdit& edit : update.edits) {
            switch (edit.op) {
                case kav::ports::ListEdit::Op::remove:
                    box->removeItem(edit.index);
                    break;
                case kav::ports::ListEdit::Op::insert:
                    box->insertItem(edit.index, QString());
                    putEntry(*box, edit.index, edit.entry);
                    break;
                case kav::ports::ListEdit::Op::retext:
                    putEntry(*box, edit.index, edit.entry);
                    break;
            }
        }
        if (box->currentIndex() != update.chosen) box->setCurrentIndex(update.chosen);
    }
    describeChoice(row);
}

void PortAssignDialog::chooseNetwork(int row, const std::string& url) {
    QComboBox* box = choice(row + 1);
    if (!box) return;
    const int entry =
        box->findData(static_cast<int>(kav::ports::ChoiceEntry::Kind::network), kindRole);
    if (url.empty()) {
        if (entry >= 0) box->removeItem(entry);
        box->setCurrentIndex(0);
    } else if (entry >= 0) {
        putEntry(*box, entry, kav::ports::networkEntry(url));
        box->setCurrentIndex(entry);
    } else {
        box->addItem(QString());
        putEntry(*box, box->count() - 1, kav::ports::networkEntry(url));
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
    if (row < 0 || row >= static_cast<int>(sources_.map.size())) return;
    const std::string& com = sources_.map[static_cast<std::size_t>(row)].location.name;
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
                 fromUtf8(sources_.map[static_cast<std::size_t>(row)].location.name) + ' ' +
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
    std::vector<kav::ports::ComChange> changes =
        kav::ports::changesBetween(sources_.map, chosenPaths());
    for (kav::ports::ComChange& change : changes) {
        const QComboBox* box = choice(change.comNumber);
        change.typedAsNetwork =
            box && entryAt(*box, box->currentIndex()).kind == kav::ports::ChoiceEntry::Kind::network;
    }
    const kav::ports::ChangesReview review = kav::ports::reviewComChanges(changes, sources_.map);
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

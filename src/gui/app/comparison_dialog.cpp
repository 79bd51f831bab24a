/*
 * Builds the modal window that shows a ComparisonReport and lets the user take over the other
 * side's values. Source, verdict and an optional refusal are stacked as labels; a table and an
 * adopt button follow only when the report is not equal. The choice leaves through adoptChosen_,
 * which runComparisonDialog reads after the window has closed. Nothing here changes the form's
 * values: the caller acts on the returned flag.
 */
#include "gui/app/comparison_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "commands/app_texts.h"
#include "gui/app/comparison_ids.h"
#include "gui/forms/dialog_font.h"
#include "gui/forms/window_centring.h"
#include "report/report_texts.h"

namespace kav::gui::app {

namespace {

namespace cid = comparisonIds;
using report::DifferenceCell;

// Least widths with and without the table; a wider size hint wins.
constexpr int windowWidth = 640;
constexpr int equalWidth = 360;
// Rows shown without scrolling; further rows add no height to the window.
constexpr int visibleRows = 10;

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), utf8.size()); }

// The id becomes the object name, by which the control can be looked up. The parent owns the
// label.
QLabel* label(const std::string& content, int id, QWidget* parent) {
    auto* shown = new QLabel(QString::fromStdString(content), parent);
    shown->setObjectName(QString::number(id));
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return shown;
}

// A value in plain text; what is not a value (not read, does not apply) greyed.
QTableWidgetItem* cellItem(const DifferenceCell& cell, const QPalette& palette) {
    auto* item = new QTableWidgetItem(QString::fromStdString(cell.text));
    if (cell.state != DifferenceCell::State::value) {
        item->setForeground(palette.color(QPalette::Disabled, QPalette::Text));
    }
    return item;
}

}  // namespace

ComparisonDialog::ComparisonDialog(const commands::ComparisonReport& report, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QString::fromStdString(report.title));
    setFont(forms::dialogFont());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(report.source, cid::sourceText, this));
    QLabel* verdict = label(report.verdict, cid::verdictText, this);
    QFont bold = verdict->font();
    bold.setBold(true);
    verdict->setFont(bold);
    layout->addWidget(verdict);
    if (!report.refusal.empty()) layout->addWidget(label(report.refusal, cid::refusalText, this));

    // A null table also stands for "equal" below: it leaves out the adopt button, moves the focus
    // to the close button and selects the narrower width.
    QTableWidget* table = report.equal() ? nullptr : buildTable(report);
    if (table) layout->addWidget(table);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    if (table) {
        auto* adopt = new QPushButton(QString::fromStdString(report.adoptText), this);
        adopt->setObjectName(QString::number(cid::adoptButton));
        // Push buttons in a dialog are auto-default in Qt, so with the focus here Enter would
        // press this one. Turning that off leaves Enter to the close button.
        adopt->setAutoDefault(false);
        adopt->setEnabled(report.canAdopt);
        connect(adopt, &QPushButton::clicked, this, [this] {
            // Set before accept() closes the window. Esc and the close button go through reject()
            // and leave it false.
            adoptChosen_ = true;
            accept();
        });
        buttons->addWidget(adopt);
    }
    auto* close = new QPushButton(text(commands::texts::closeComparison), this);
    close->setObjectName(QString::number(cid::closeButton));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // A table is read with the arrow keys; without one there is only the button to press.
    if (table) {
        table->setFocus();
    } else {
        close->setFocus();
    }
    // Taken once every widget is in the layout, as the hint must include them all. With a table, a
    // hint of 500 gives a width of 640 and a hint of 700 stays 700.
    const QSize hint = sizeHint();
    forms::fixSizeAndCentre(*this, std::max(hint.width(), table ? windowWidth : equalWidth),
                            hint.height());
}

QTableWidget* ComparisonDialog::buildTable(const commands::ComparisonReport& report) {
    const int rows = static_cast<int>(report.rows.size());
    auto* table = new QTableWidget(rows, 4, this);
    table->setObjectName(QString::number(cid::table));
    table->setHorizontalHeaderLabels(
        {text(report::texts::captionHead), text(report::texts::registerHead),
         text(commands::texts::formValueHead), QString::fromStdString(report.otherHead)});
    table->setAccessibleName(QString::fromStdString(report.title));
    table->setAccessibleDescription(QString::fromStdString(report.verdict));
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves on to the buttons; the arrow keys move inside.
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    // Cells that hold no value take their grey from this palette, so it follows the desktop's
    // colours.
    const QPalette palette = table->palette();
    for (int r = 0; r < rows; ++r) {
        const report::DifferenceRow& row = report.rows[static_cast<std::size_t>(r)];
        // The table takes ownership of each item set.
        table->setItem(r, cid::captionColumn,
                       new QTableWidgetItem(QString::fromStdString(row.caption)));
        table->setItem(r, cid::registerColumn,
                       new QTableWidgetItem(QString::fromStdString(row.registerText)));
        // Side a of a difference is the form, side b the source named by report.otherHead;
        // swapping them would put values under the wrong heading.
        table->setItem(r, cid::formColumn, cellItem(row.a, palette));
        table->setItem(r, cid::otherColumn, cellItem(row.b, palette));
    }
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(cid::captionColumn, QHeaderView::Stretch);
    for (int column : {cid::registerColumn, cid::formColumn, cid::otherColumn}) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // Gives the arrow keys a starting row once the constructor has focused the table.
    table->setCurrentCell(0, cid::captionColumn);
    // An option word's cell has a line per bit: its row is as tall as its lines.
    QHeaderView* rowHeader = table->verticalHeader();
    // Keeps the fit to contents from making single-line rows lower than the default height.
    rowHeader->setMinimumSectionSize(rowHeader->defaultSectionSize());
    table->resizeRowsToContents();
    int shownHeight = 0;
    // Needs the final row heights, so it follows the resize. Three rows of 30 give 90; of twelve
    // rows only the first ten are added up and the other two are reached by scrolling.
    for (int r = 0; r < std::min(rows, visibleRows); ++r) shownHeight += table->rowHeight(r);
    // The frame counts twice, for the top and the bottom edge.
    table->setFixedHeight(header->sizeHint().height() + shownHeight + 2 * table->frameWidth());
    return table;
}

bool runComparisonDialog(const commands::ComparisonReport& report, QWidget* parent) {
    ComparisonDialog dialog(report, parent);
    dialog.exec();
    return dialog.adoptChosen();
}

}  // namespace kav::gui::app

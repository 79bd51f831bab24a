#pragma once

#include <QDialog>

#include "commands/comparison_report.h"

class QPushButton;
class QTableWidget;

namespace kav::gui::app {

// The result of a comparison: "一致しました", or the table of what differs with a button that
// takes the other side's values into the form. Esc and the close button leave the form as it
// is; Enter presses the close button.
class ComparisonDialog : public QDialog {
    Q_OBJECT
public:
    ComparisonDialog(const commands::ComparisonReport& report, QWidget* parent = nullptr);

    // True once the adopt button has closed the window.
    bool adoptChosen() const { return adoptChosen_; }

private:
    QTableWidget* buildTable(const commands::ComparisonReport& report);

    bool adoptChosen_ = false;
};

// Runs the window modally; true when the engineer chose to take the other side's values.
bool runComparisonDialog(const commands::ComparisonReport& report, QWidget* parent);

}  // namespace kav::gui::app

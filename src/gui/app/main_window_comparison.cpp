// The main window's part in comparing the form with the regulator or a file.

#include <QAction>

#include "gui/app/command_ids.h"
#include "gui/app/comparison_dialog.h"
#include "gui/app/main_window.h"
#include "gui/forms/parameter_form.h"
#include "model/tool_preferences.h"

namespace kav::gui::app {

bool MainWindow::showComparison(const commands::ComparisonReport& report) {
    return runComparisonDialog(report, this);
}

void MainWindow::showDifferenceMarks(const std::vector<kav::forms::Field>& fields,
                                     const std::string& description) {
    form_->showDifferenceMarks(fields, QString::fromStdString(description));
}

// "書込み後に照合" shows its state with a check mark.
void MainWindow::setUpVerifyAfterWriteItem() {
    QAction* item = action(ids::verifyAfterWrite);
    item->setCheckable(true);
    item->setChecked(state_.preferences.verifyAfterWrite);
}

}  // namespace kav::gui::app

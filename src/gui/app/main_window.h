#pragma once

#include <QDialog>
#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "commands/compare_commands.h"
#include "commands/device_commands.h"
#include "commands/document_commands.h"
#include "commands/document_state.h"
#include "commands/document_view.h"
#include "commands/report_command.h"
#include "gui/monitor/monitor_time.h"
#include "gui/worker/open_on_worker.h"
#include "tool_state.h"
#include "user_messages.h"
#include "wait.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QVBoxLayout;

namespace kav::gui::forms {
class ParameterForm;
}

namespace kav::gui::app {

// The main window: the parameter form under the menu bar, run modally by the application.
// It closes only through Exit or the close box, after the unsaved-changes prompt let it.
class MainWindow : public QDialog, private commands::DeviceView {
    Q_OBJECT
public:
    // `sharedFolder` holds the settings file, the communication log and the recording; `wait`
    // makes the waits between rows of Read and Write, as in the sequences, and `monitorTime` the
    // monitor's clock, waits and graph pace (none: the steady clock and the graph's timer).
    MainWindow(ToolState& state, UserMessages& messages, std::string sharedFolder,
               QWidget* parent = nullptr, Wait wait = sleepFor,
               gui::monitor::MonitorTime monitorTime = {});
    ~MainWindow() override;

    void runCommand(int command);
    // As Open after its dialog: the file named on the command line.
    void openFile(const std::string& path);

    void applyModelLayout(model::DeviceModel model);
    void updateModelMenu() override;
    void updateTitle() override;

    const commands::DocumentState& document() const { return document_; }
    forms::ParameterForm& form() { return *form_; }
    QMenuBar* menu() const { return menuBar_; }
    // The menu item of a command, or nullptr.
    QAction* action(int command) const;

    // The communication settings dialog that Read, Write and Monitor run first; tests put a
    // scripted operator in its place.
    // The report dialog in place of the real one (tests, the manual's pictures).
    using ReportDialogRunner =
        std::function<std::optional<report::ReportHeading>(const report::ReportHeading&)>;
    void setReportDialogRunner(ReportDialogRunner runner) {
        reportDialogRunner_ = std::move(runner);
    }
    using SettingsDialogRunner = std::function<bool()>;
    void setSettingsDialogRunner(SettingsDialogRunner runner) {
        settingsDialogRunner_ = std::move(runner);
    }

    // How long a network line's open goes before its "connecting" note shows (tests: none).
    void setOpenNoteDelay(std::chrono::milliseconds delay) { openRunner_.setNoteDelay(delay); }

    // Esc never closes the window.
    void reject() override {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void initialise();
    void placeOnScreen();
    void buildMenu();
    void updateDocumentItems();
    bool handleAccelerator(QObject* watched, QKeyEvent* key);
    void exitCommand();

    void showValues() override;
    void collectValues() override;
    void applyLayoutTable(model::DeviceModel model) override;
    void moveFocusOffFields() override;
    bool runSettingsDialog() override;
    link::OpenRunner& openRunner() override { return openRunner_; }
    kav::transfer::TransferResult runTransfer(
        link::TransferKind kind, const kav::transfer::TransferContext& context) override;
    void showUnreadMarks(const std::vector<kav::forms::Field>& fields) override;
    void runMonitor() override;

    // The comparisons (main_window_comparison.cpp).
    bool showComparison(const commands::ComparisonReport& report) override;
    void showDifferenceMarks(const std::vector<kav::forms::Field>& fields,
                             const std::string& description) override;
    void setUpVerifyAfterWriteItem();

    ToolState& state_;
    UserMessages& messages_;
    const std::string sharedFolder_;
    const Wait wait_;
    const gui::monitor::MonitorTime monitorTime_;
    commands::DocumentState document_;
    commands::DocumentCommands commands_;
    commands::CompareCommands compareCommands_;
    commands::DeviceCommands deviceCommands_;
    commands::ReportCommand reportCommand_;
    SettingsDialogRunner settingsDialogRunner_;
    ReportDialogRunner reportDialogRunner_;
    QVBoxLayout* layout_ = nullptr;
    forms::ParameterForm* form_ = nullptr;
    QMenuBar* menuBar_ = nullptr;  // absent until initialisation has built it
    QActionGroup* modelGroup_ = nullptr;
    std::map<int, QAction*> actions_;
    worker::OpenOnWorker openRunner_{this};
};

}  // namespace kav::gui::app

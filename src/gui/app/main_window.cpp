/*
 * Runs the tool's main window: a parameter form under a menu built from a table. Menu items and
 * Ctrl letters both end in runCommand, which hands the work to the command objects or opens a
 * dialog. Those objects are given the window itself, whose small methods pass on to the form,
 * title and menu. The window and its commands share state_ and document_, so title and model ticks
 * are derived from these rather than kept separately. Closing by any route goes through
 * exitCommand.
 */
#include "gui/app/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "commands/tool_documents.h"
#include "commands/tool_start.h"
#include "forms/form_ids.h"
#include "gui/app/app_icon.h"
#include "gui/app/command_ids.h"
#include "gui/app/menu_table.h"
#include "gui/forms/dialog_keys.h"
#include "gui/forms/parameter_form.h"
#include "gui/forms/settings_dialog.h"
#include "gui/forms/window_centring.h"
#include "gui/monitor/monitor_window.h"
#include "gui/ports/bus_scan_dialog.h"
#include "gui/ports/port_assign_dialog.h"
#include "gui/transfer/progress_dialog.h"
#include "model/catalogue.h"
#include "model/settings_file.h"
#include "model/working_paths.h"
#include "gui/app/report_dialog.h"
#include "ports/ports_texts.h"
#include "ports/scan_choice.h"
#include "report/report_pdf.h"

namespace kav::gui::app {

using model::DeviceModel;

namespace {

constexpr int windowWidth = 675;
constexpr int windowHeight = 603;

// Gives the menu id of a model. With 0, which no model item uses, updateModelMenu ticks none.
int modelCommand(DeviceModel model) {
    switch (model) {
        case DeviceModel::KAV40:
            return ids::modelKav40;
        case DeviceModel::KAV30:
            return ids::modelKav30;
        case DeviceModel::KAV30E:
            return ids::modelKav30E;
    }
    return 0;
}

}  // namespace

// The command objects build on one another: compareCommands_ is handed commands_, and
// deviceCommands_ is handed both. Members are constructed in the order the class declares them, so
// reordering the declarations could pass on an object that does not exist yet.
MainWindow::MainWindow(ToolState& state, UserMessages& messages, std::string sharedFolder,
                       QWidget* parent, Wait wait, gui::monitor::MonitorTime monitorTime)
    : QDialog(parent),
      state_(state),
      messages_(messages),
      sharedFolder_(std::move(sharedFolder)),
      wait_(std::move(wait)),
      monitorTime_(monitorTime),
      commands_(state, document_, *this, messages),
      compareCommands_(state, commands_, *this, messages),
      deviceCommands_(state, commands_, compareCommands_, *this, messages),
      reportCommand_(state, document_, *this, messages, report::reportPdf,
                     report::localDateTimeText,
                     [this](const report::ReportHeading& heading) {
                         // The runner is looked up at each call, so one set after construction
                         // still replaces the dialog.
                         return reportDialogRunner_ ? reportDialogRunner_(heading)
                                                    : ReportDialog::ask(heading, this);
                     }) {
    // CustomizeWindowHint drops the default title bar buttons, so each wanted one is named. There
    // is no maximize button, in keeping with the fixed size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Comes before the event filter is installed, so no accelerator can reach a command while the
    // menu actions are still missing.
    initialise();
    // Sees every key before the focused control, so the accelerators also win in edit fields.
    qApp->installEventFilter(this);
}

// Hiding the window as it is destroyed takes the focus from a field, whose leaving rule must
// no longer reach this half-destroyed window.
MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    // The form is a child widget, deleted by the base class only after members such as commands_
    // are gone. The connected lambdas use commands_, so they must be cut here.
    disconnect(form_, nullptr, this, nullptr);
}

// The order matters: the form must exist before the layout is applied to it, and the menu before
// its ticks are set. The form is declared ready only after that.
void MainWindow::initialise() {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    // Keeps the layout from imposing its own minimum size on the window, whose size placeOnScreen
    // fixes.
    layout_->setSizeConstraint(QLayout::SetNoConstraint);
    form_ = new forms::ParameterForm(state_.values, state_.currentModel, this);
    layout_->addWidget(form_);
    connect(form_, &forms::ParameterForm::changedAgainstStore, this,
            [this] { commands_.markModified(); });
    connect(form_, &forms::ParameterForm::titleUpdateRequested, this, [this] { updateTitle(); });
    connect(form_, &forms::ParameterForm::editedByUser, this,
            [this](int controlId) { commands_.fieldEdited(controlId); });

    const model::DeviceModel layout =
        commands::startTool(state_, model::runningExecutablePath(), sharedFolder_, messages_);

    setWindowIcon(appIcon());
    document_.startUntitled();
    placeOnScreen();

    // Uses the model returned by startTool. updateModelMenu does nothing until buildMenu has run,
    // which is why it is called again below.
    applyModelLayout(layout);
    updateTitle();
    buildMenu();
    setUpVerifyAfterWriteItem();
    updateModelMenu();
    form_->setFormReady(true);
    form_->focusFirstField();
}

void MainWindow::placeOnScreen() { forms::fixSizeAndCentre(*this, windowWidth, windowHeight); }

// Creates one action per table entry and files it in actions_ under its command id, where the
// ticks, the enabling and the accelerators find it.
void MainWindow::buildMenu() {
    menuBar_ = new QMenuBar(this);
    // Keeps the menu inside the window on desktops that would otherwise move it to a global bar.
    menuBar_->setNativeMenuBar(false);
    modelGroup_ = new QActionGroup(this);
    modelGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const MenuDef& def : mainMenu) {
        QMenu* menu = menuBar_->addMenu(QString::fromUtf8(def.title.data(), def.title.size()));
        for (const MenuItemDef& item : def.items) {
            // Command 0 marks a separator; it gets no action and no entry in actions_.
            if (item.command == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action =
                menu->addAction(QString::fromUtf8(item.text.data(), item.text.size()));
            const int command = item.command;
            connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
            actions_[command] = action;
        }
        // Availability is checked again each time a menu opens, as the files can appear or vanish
        // while the tool runs.
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::updateDocumentItems);
    }
    // These three ids must be in the menu table: actions_[] would insert a null pointer for a
    // missing one, and the next call would use it.
    for (int command : {ids::modelKav40, ids::modelKav30, ids::modelKav30E}) {
        actions_[command]->setCheckable(true);
        modelGroup_->addAction(actions_[command]);
    }
    layout_->setMenuBar(menuBar_);
}

// Null for a command without a menu item. Looks up with find, so asking adds no entry to actions_.
QAction* MainWindow::action(int command) const {
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

// The two documents a former run may have left are offered only while they exist.
void MainWindow::updateDocumentItems() {
    if (!menuBar_) return;
    using commands::ToolDocument;
    actions_[ids::commLog]->setEnabled(
        commands::toolDocumentExists(ToolDocument::commLog, state_.paths));
    actions_[ids::recordedData]->setEnabled(
        commands::toolDocumentExists(ToolDocument::recordedData, state_.paths));
}

// The common end of menu choices and accelerators. An id without a case is ignored.
void MainWindow::runCommand(int command) {
    switch (command) {
        case ids::fileNew:
            commands_.newDocument();
            break;
        case ids::fileOpen:
            commands_.open();
            break;
        case ids::fileSave:
            commands_.save();
            break;
        case ids::fileSaveAs:
            commands_.saveAs();
            break;
        case ids::report:
            reportCommand_.run();
            break;
        case ids::appExit:
            exitCommand();
            break;
        case ids::modelKav40:
            commands_.selectModel(DeviceModel::KAV40);
            break;
        case ids::modelKav30:
            commands_.selectModel(DeviceModel::KAV30);
            break;
        case ids::modelKav30E:
            commands_.selectModel(DeviceModel::KAV30E);
            break;
        case ids::readFromDevice:
            deviceCommands_.read();
            break;
        case ids::writeToDevice:
            deviceCommands_.write();
            break;
        case ids::compareWithDevice:
            compareCommands_.compareWithDevice();
            break;
        case ids::compareWithFile:
            compareCommands_.compareWithFile();
            break;
        case ids::verifyAfterWrite:
            compareCommands_.toggleVerifyAfterWrite();
            // The tick is taken from the stored preference after the toggle, so the two cannot
            // drift apart.
            actions_[ids::verifyAfterWrite]->setChecked(state_.preferences.verifyAfterWrite);
            break;
        case ids::commLog:
            commands::openToolDocument(commands::ToolDocument::commLog, state_.paths, messages_);
            break;
        case ids::recordedData:
            commands::openToolDocument(commands::ToolDocument::recordedData, state_.paths,
                                       messages_);
            break;
        case ids::manual:
            commands::openToolDocument(commands::ToolDocument::manual, state_.paths, messages_);
            break;
        case ids::about:
            messages_.showMessage(commands::aboutText());
            break;
        // The choices stay in memory; the settings file is written when the window closes.
        case ids::commSettings:
            runSettingsDialog();
            break;
        case ids::monitor:
            deviceCommands_.monitor();
            break;
        case ids::portAssign: {
            ports::PortAssignDialog dialog(state_.paths.sharedFolder, messages_, this);
            dialog.exec();
            break;
        }
        case ids::busScan: {
            ports::BusScanDialog dialog(state_, messages_, this, wait_);
            // The message appears only when the scan dialog was accepted; otherwise it closes
            // without a word.
            if (dialog.exec() == QDialog::Accepted) {
                messages_.showMessage(kav::ports::texts::settingsTaken,
                                      kav::ports::settingsInUseText(state_.settings));
            }
            break;
        }
        default:
            break;
    }
}

void MainWindow::openFile(const std::string& path) { commands_.openFile(path); }

// When exit() returns false the window stays open. Otherwise done() ends the window's modal run.
void MainWindow::exitCommand() {
    if (commands_.exit()) done(QDialog::Accepted);
}

void MainWindow::applyModelLayout(DeviceModel model) { commands_.applyModelLayout(model); }

// The ticks follow state_.currentModel, not the item last clicked, so this must run after each
// model change. It returns early while the menu is not built.
void MainWindow::updateModelMenu() {
    if (!modelGroup_) return;
    const int checked = modelCommand(state_.currentModel);
    for (int command : {ids::modelKav40, ids::modelKav30, ids::modelKav30E}) {
        actions_[command]->setChecked(command == checked);
    }
}

// The title depends on both the document and the model, so a change to either calls for this.
void MainWindow::updateTitle() {
    setWindowTitle(QString::fromStdString(commands::titleFor(document_, state_.currentModel)));
}

void MainWindow::showValues() { form_->showValues(); }
void MainWindow::collectValues() { form_->collectValues(); }
void MainWindow::applyLayoutTable(DeviceModel model) { form_->applyLayoutTable(model); }

// Giving the focus to the key lock control takes it from the field being edited, whose leaving
// rule then runs.
void MainWindow::moveFocusOffFields() { form_->control(kav::forms::ids::keyLockOff)->setFocus(); }

// A runner, when set, stands in for the real settings dialog and supplies its result.
bool MainWindow::runSettingsDialog() {
    return settingsDialogRunner_ ? settingsDialogRunner_() : forms::runCsetup(state_, this);
}

// Blocks until the progress dialog closes. The result is read from the dialog afterwards, while it
// still exists on the stack.
kav::transfer::TransferResult MainWindow::runTransfer(
    link::TransferKind kind, const kav::transfer::TransferContext& context) {
    transfer::ProgressDialog progress(context, kind, messages_, this, wait_);
    progress.exec();
    return progress.transferResult();
}

void MainWindow::showUnreadMarks(const std::vector<kav::forms::Field>& fields) {
    form_->showUnreadMarks(fields);
}

void MainWindow::runMonitor() { monitor::runMonitorWindow(state_, messages_, this, monitorTime_); }

// Installed on the application, so it sees the events of all its objects. Returning true keeps a
// handled key from reaching the control; everything else takes the normal route.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        handleAccelerator(watched, static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Ctrl + one of the ten letters runs its command instead of reaching the control; Ctrl+D,
// shown in the menu without an accelerator, does nothing at all.
bool MainWindow::handleAccelerator(QObject* watched, QKeyEvent* key) {
    const auto* widget = qobject_cast<QWidget*>(watched);
    // Dialogs opened over the main window are windows of their own, so their keys are left alone.
    if (!widget || widget->window() != this) return false;
    // Ctrl must be the only modifier: Ctrl+Shift+S is not taken. The keypad flag is masked out
    // first, as it says only where the key sits.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
    if (key->key() < Qt::Key_A || key->key() > Qt::Key_Z) return false;
    // Qt numbers its letter keys consecutively: Key_S lies 18 after Key_A, which gives 'S'.
    const char letter = static_cast<char>('A' + (key->key() - Qt::Key_A));
    if (letter == 'D') return true;
    const int command = acceleratorCommand(letter);
    // A letter without a command goes on to the focused control.
    if (command == 0) return false;
    // The menu may not have been opened since a document appeared or vanished, so its items are
    // brought up to date before the test below. A disabled item's letter is swallowed without
    // running anything.
    updateDocumentItems();
    if (QAction* item = action(command); item && !item->isEnabled()) return true;
    runCommand(command);
    return true;
}

// QDialog would close the window on Esc and press a default button on Enter; keys that
// keepEnterAndEsc takes never get there.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (!forms::keepEnterAndEsc(event)) QDialog::keyPressEvent(event);
}

// The event is ignored first, so the title bar button alone never closes the window. exitCommand
// decides, just as for the menu's exit item.
void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    exitCommand();
}

}  // namespace kav::gui::app

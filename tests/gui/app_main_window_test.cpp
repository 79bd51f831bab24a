/*
 * Tests the main window without a device: start-up from the settings file, menus and accelerators,
 * opening documents, the modified mark in the title, and what leaving the program saves. Each
 * fixture has its own temporary folder as the shared folder, and the window reads its settings
 * there when constructed, so a test that needs other settings writes the file before `start`.
 * Prompts and file dialogs are answered from `messages`, whose answers must be queued before the
 * command that asks. Real dialogs are handled by a hook planted beforehand.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "forms/setup_ids.h"
#include "gui/app/application.h"
#include "gui/app/command_ids.h"
#include "gui/app/main_window.h"
#include "gui/forms/parameter_form.h"
#include "gui/forms/settings_dialog.h"
#include "model/catalogue.h"
#include "model/parameter_file.h"
#include "support/scripted_messages.h"
#include "support/temp_folder.h"
#include "support/when_shown.h"

namespace kav::gui::app {
namespace {

using model::DeviceModel;
using testing::readBytes;
using testing::writeBytes;

// The file a first start writes. Tests change single bytes in a copy: offsets 2 and 3 hold the
// baud rate, low byte first, offset 12 the model code (0 for KAV40, 1 for KAV30, 2 for KAV30E) and
// offset 22 the protocol.
const std::vector<unsigned char> defaultSettingsBytes{
    0x01, 0x00, 0x80, 0x25, 0x01, 0x00, 0x64, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x58, 0x02, 0x00, 0x00, 0x01, 0x00};

class AppMainWindow : public ::testing::Test {
protected:
    // Builds the window without showing it, which is enough for commands, menu actions and title
    // checks.
    MainWindow& start() {
        window = std::make_unique<MainWindow>(state, messages, folder.path());
        return *window;
    }
    // For tests that send keys or depend on focus. EXPECT is used because ASSERT needs a function
    // returning void.
    MainWindow& startShown() {
        start().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }
    std::string title() const { return window->windowTitle().toStdString(); }
    // The command must have a menu action; the pointer is not tested.
    bool checked(int command) const { return window->action(command)->isChecked(); }
    // The edit field of the slow-up time, which shows "10" in a new KAV40 document.
    QLineEdit* slowUpEdit() const { return qobject_cast<QLineEdit*>(window->form().control(1231)); }
    std::string settingsFile() const { return folder.file("KavTool.ini"); }

    // Declared before `window` so that they are destroyed after it. `state` also outlives a
    // `window.reset()`, so a test that builds several windows carries it from one to the next.
    testing::TempFolder folder;
    ToolState state;
    testing::ScriptedMessages messages;
    std::unique_ptr<MainWindow> window;
};

TEST_F(AppMainWindow, FirstStartOnAnEmptySharedFolder) {
    start();
    // The constructor alone has created the file; no command has run yet.
    EXPECT_EQ(readBytes(settingsFile()), defaultSettingsBytes);
    EXPECT_EQ(title(), "KAV Setter - KAV40 - Untitled");
    EXPECT_TRUE(checked(ids::modelKav40));
    EXPECT_FALSE(checked(ids::modelKav30));
    EXPECT_FALSE(checked(ids::modelKav30E));
    EXPECT_TRUE(window->form().formReady());
    EXPECT_EQ(window->size(), QSize(675, 603));
    EXPECT_EQ(state.values.slowUpTime, 10);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AppMainWindow, UnknownModelCodeStartsAsKav30EAndIsSavedAsSuch) {
    std::vector<unsigned char> settings = defaultSettingsBytes;
    // 7 is none of the three model codes. The window falls back to KAV30E, and leaving writes that
    // model's code 2 in place of the 7.
    settings[12] = 7;
    writeBytes(settingsFile(), settings);
    start();
    EXPECT_EQ(title(), "KAV Setter - KAV30E - Untitled");
    EXPECT_TRUE(checked(ids::modelKav30E));
    window->runCommand(ids::appExit);
    EXPECT_EQ(readBytes(settingsFile()).at(12), 2);
}

TEST_F(AppMainWindow, TitleMarksChangesAgainstTheStore) {
    start();
    // Emitting the form's signal stands in for an edit and leaves the values alone.
    emit window->form().changedAgainstStore();
    EXPECT_EQ(title(), "KAV Setter - KAV40 - Untitled*");
    EXPECT_TRUE(window->document().modified);
    window->action(ids::modelKav30)->trigger();
    // Switching to another model drops the asterisk: the window goes on with an unmodified,
    // untitled document.
    EXPECT_EQ(title(), "KAV Setter - KAV30 - Untitled");
}

TEST_F(AppMainWindow, MenuItemsReadAsTabulated) {
    start();
    const std::vector<std::vector<std::string>> expected{
        {"ファイル(&F)", "新規作成\tCntl+N(&N)", "開く\tCntl+O(&O)", "-",
         "KAVから読出す\tCntl+R(&R)", "KAVへ書込む\tCntl+W(&W)", "-", "保存\tCntl+S(&S)",
         "名前をつけて保存\tCntl+A(&A)", "ﾚﾎﾟｰﾄ出力...\t(&P)", "終了\tCntl+X(&X)", "-",
         "機器と照合\tCntl+K(&K)", "ファイルと比較...\tCntl+F(&F)"},
        {"ツール(&T)", "通信設定\tCntl+C(&C)", "通信ログ\tCntl+L(&L)", "-", "モニタ\tCntl+M(&M)",
         "記録データ\tCntl+D(&D)", "-", "ポート割当...\t(&P)", "接続機器の検索...\t(&S)", "-",
         "書込み後に照合\t(&V)"},
        {"機種(&C)", "KAV40", "KAV30", "KAV30E"},
        {"ヘルプ(&H)", "マニュアル\t(&M)", "バージョン情報\t(&V)"},
    };
    // Built in the same shape as `expected`, a menu's title first and then its items with "-" for
    // a separator, so one comparison covers texts, order and grouping.
    std::vector<std::vector<std::string>> actual;
    for (QAction* top : window->menu()->actions()) {
        std::vector<std::string> texts{top->text().toStdString()};
        for (QAction* item : top->menu()->actions()) {
            texts.push_back(item->isSeparator() ? "-" : item->text().toStdString());
            // The key hint is text only; the keys themselves are handled by the window.
            EXPECT_TRUE(item->shortcut().isEmpty());
        }
        actual.push_back(texts);
    }
    EXPECT_EQ(actual, expected);

    // Alt and a letter reach each item of a menu (the model menu's have none): one letter each.
    for (const std::vector<std::string>& menu : actual) {
        if (menu[0] == "機種(&C)") continue;
        std::set<QChar> letters;
        // Starts at 1 because entry 0 is the menu's own title.
        for (std::size_t i = 1; i < menu.size(); ++i) {
            if (menu[i] == "-") continue;
            const QString item = QString::fromStdString(menu[i]);
            const qsizetype amp = item.indexOf('&');
            // Stops before a missing ampersand, found as -1, would make the next line take the
            // item's first character for its letter.
            ASSERT_GE(amp, 0) << menu[i];
            // `insert` reports false in `second` when the letter is already taken in this menu.
            // For example, "保存\tCntl+S(&S)" claims S, and another S in the same menu would fail
            // here.
            EXPECT_TRUE(letters.insert(item[amp + 1]).second) << menu[i];
        }
    }
}

TEST_F(AppMainWindow, LogAndDataItemsAreOfferedOnlyWhileTheirFilesExist) {
    start();
    QMenu* tools = nullptr;
    for (QAction* top : window->menu()->actions()) {
        // Picks out the menu by the action it contains, so the test does not depend on its title
        // or position.
        if (top->menu()->actions().contains(window->action(ids::commLog))) tools = top->menu();
    }
    ASSERT_NE(tools, nullptr);
    // The items are brought up to date when the menu is about to show. Emitting that signal does
    // the same without opening a popup.
    const auto dropDown = [&] { emit tools->aboutToShow(); };

    dropDown();
    EXPECT_FALSE(window->action(ids::commLog)->isEnabled());
    EXPECT_FALSE(window->action(ids::recordedData)->isEnabled());
    EXPECT_TRUE(window->action(ids::commSettings)->isEnabled());
    EXPECT_TRUE(window->action(ids::monitor)->isEnabled());

    writeBytes(folder.file("comlog.txt"), {'x'});
    dropDown();
    EXPECT_TRUE(window->action(ids::commLog)->isEnabled());
    EXPECT_FALSE(window->action(ids::recordedData)->isEnabled());

    writeBytes(folder.file("datalog.csv"), {'x'});
    // Removing the log shows that the files are looked for at each opening, not remembered from
    // the one before.
    std::filesystem::remove(folder.file("comlog.txt"));
    dropDown();
    EXPECT_FALSE(window->action(ids::commLog)->isEnabled());
    EXPECT_TRUE(window->action(ids::recordedData)->isEnabled());
}

// The three documents go to the desktop's default application; an unknown folder leaves its
// command without effect.
TEST_F(AppMainWindow, ToolsAndHelpCommandsOpenTheirDocuments) {
    start();
    // A copy, because the loop empties `state.paths` to try each command without folders and then
    // puts them back for the next round.
    const model::WorkingPaths resolved = state.paths;
    // On Linux this link names the running executable, here the test program. The manual is
    // expected in that same folder.
    const std::string programFolder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    const std::pair<int, std::string> cases[] = {
        {ids::commLog, folder.file("comlog.txt")},
        {ids::recordedData, folder.file("datalog.csv")},
        {ids::manual, programFolder + "/KavTool.pdf"},
    };
    for (const auto& [command, path] : cases) {
        SCOPED_TRACE(command);
        messages.opened.clear();
        // Neither the log nor the recording has been created in this test: `runCommand` hands over
        // the path without requiring the file, unlike the accelerator tested below.
        window->runCommand(command);
        EXPECT_EQ(messages.opened, std::vector<std::string>{path});

        state.paths = {};
        messages.opened.clear();
        window->runCommand(command);
        EXPECT_TRUE(messages.opened.empty());
        state.paths = resolved;
    }
    EXPECT_TRUE(messages.shown.empty());

    // A desktop that cannot open them: the message names the full path, nothing else happens.
    for (const auto& [command, path] : cases) {
        SCOPED_TRACE(command);
        // Makes the scripted desktop refuse this path, which leads to the message instead of an
        // opened document.
        messages.unopenable = {path};
        window->runCommand(command);
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown.back(), "ﾌｧｲﾙを開けませんでした。次のﾌｧｲﾙを手動で開いてください");
        EXPECT_EQ(messages.details.back(), path);
    }
    // One message for each of the three refusals, and none left over from the rounds above.
    EXPECT_EQ(messages.shown.size(), std::size(cases));
}

TEST_F(AppMainWindow, AboutBoxShowsTheVersion) {
    start();
    window->runCommand(ids::about);
    EXPECT_EQ(messages.shown, std::vector<std::string>{" KAV Setter  Ver1.50"});
    EXPECT_TRUE(messages.opened.empty());
}

// Ctrl+L opens the log only while there is one; Ctrl+D never opens the recording.
TEST_F(AppMainWindow, LogAcceleratorFollowsTheLogFile) {
    startShown();
    QLineEdit* edit = slowUpEdit();
    // No log exists yet, so the key must do nothing.
    QTest::keyClick(edit, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(messages.opened.empty());

    writeBytes(folder.file("comlog.txt"), {'x'});
    writeBytes(folder.file("datalog.csv"), {'x'});
    // The recording does exist at this point, so a Ctrl+D that worked would show up in `opened`.
    // No menu is opened in this test either, so Ctrl+L has to notice the new log without that
    // refresh.
    QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(messages.opened, std::vector<std::string>{folder.file("comlog.txt")});
}

// kavtool FILE.kav: the file is opened as Open does once its dialog has chosen it.
TEST_F(AppMainWindow, FileNamedAtStartOpensAsOpenDoes) {
    model::ParameterValues saved;
    model::resetToDefaults(saved, DeviceModel::KAV30E);
    saved.slowUpTime = 42;
    const auto bytes = model::encodeParameterFile(saved, DeviceModel::KAV30E);
    // The encoded bytes are copied into the vector type that `writeBytes` takes.
    writeBytes(folder.file("line3.kav"), {bytes.begin(), bytes.end()});

    start().openFile(folder.file("line3.kav"));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"KAV30Eﾌｧｲﾙ読込み完了"});
    // A path given directly must not bring up the file dialog.
    EXPECT_TRUE(messages.dialogs.empty());
    EXPECT_EQ(title(), "KAV Setter - KAV30E - line3");
    EXPECT_TRUE(checked(ids::modelKav30E));
    EXPECT_EQ(window->form().groupBox(1387)->title(), "KAV30E");
    EXPECT_EQ(slowUpEdit()->text(), "42");
    EXPECT_EQ(window->document().documentPath, folder.file("line3.kav"));
}

TEST_F(AppMainWindow, BadFileNamedAtStartLeavesTheDefaults) {
    writeBytes(folder.file("short.kav"), std::vector<unsigned char>(119, 0x28));
    start().openFile(folder.file("short.kav"));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"ﾌｧｲﾙﾃﾞｰﾀが不正です"});
    EXPECT_EQ(title(), "KAV Setter - KAV40 - Untitled");
    // The whole value set is compared with fresh defaults, so a file that was partly taken over
    // before being refused would be noticed.
    model::ParameterValues defaults;
    model::resetToDefaults(defaults, DeviceModel::KAV40);
    EXPECT_EQ(state.values, defaults);
    EXPECT_EQ(slowUpEdit()->text(), "10");

    messages.shown.clear();
    // A file that cannot be opened gets a different message from one with bad contents.
    window->openFile(folder.file("missing.kav"));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"ﾌｧｲﾙを開けません"});
}

// A plain TEST, since `fileToOpen` is called without a window or fixture. The first argument is
// the program itself and never counts as a file. An absolute path comes back as given; a relative
// one is joined to the current folder.
TEST(AppStart, OnlyAnArgumentNamesAFileToOpen) {
    EXPECT_EQ(Application::fileToOpen({"kavtool"}), std::nullopt);
    EXPECT_EQ(Application::fileToOpen({"/usr/bin/kavtool", "/srv/sets/a.kav"}), "/srv/sets/a.kav");
    EXPECT_EQ(Application::fileToOpen({"kavtool", "a.kav"}),
              (std::filesystem::current_path() / "a.kav").string());
}

TEST_F(AppMainWindow, ModelMenuKeepsItsMarkOnTheSelectedModel) {
    start();
    window->action(ids::modelKav30E)->trigger();
    EXPECT_TRUE(checked(ids::modelKav30E));
    EXPECT_FALSE(checked(ids::modelKav40));
    EXPECT_EQ(state.currentModel, DeviceModel::KAV30E);
    // Choosing the selected model again neither unticks it nor changes anything.
    emit window->form().changedAgainstStore();
    // Switching to a different model clears the modified mark, so the mark surviving here shows
    // that choosing the same model again is no switch.
    window->action(ids::modelKav30E)->trigger();
    EXPECT_TRUE(checked(ids::modelKav30E));
    EXPECT_TRUE(window->document().modified);
}

TEST_F(AppMainWindow, NewAndOpenMoveTheModelMark) {
    start();
    window->action(ids::modelKav30E)->trigger();
    window->runCommand(ids::fileNew);
    // New does not keep KAV30E: the new document is a KAV30 one, and the menu mark has to follow.
    EXPECT_TRUE(checked(ids::modelKav30));
    EXPECT_EQ(title(), "KAV Setter - KAV30 - Untitled");

    model::ParameterValues saved;
    model::resetToDefaults(saved, DeviceModel::KAV30E);
    saved.slowUpTime = 42;
    const auto bytes = model::encodeParameterFile(saved, DeviceModel::KAV30E);
    writeBytes(folder.file("a.kav"), {bytes.begin(), bytes.end()});
    messages.files = {folder.file("a.kav")};
    window->runCommand(ids::fileOpen);

    // The load message stands alone, as an unmodified document is replaced without a question
    // about saving.
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"KAV30Eﾌｧｲﾙ読込み完了"}));
    EXPECT_TRUE(checked(ids::modelKav30E));
    EXPECT_FALSE(checked(ids::modelKav30));
    EXPECT_EQ(title(), "KAV Setter - KAV30E - a");
    EXPECT_EQ(slowUpEdit()->text(), "42");
}

// The accelerators run their commands even in an edit field, which must then neither copy,
// cut nor select; Ctrl+D has no command and does nothing at all.
TEST_F(AppMainWindow, AcceleratorsWinOverTheEditField) {
    // One key with the traces its command must leave: the messages, the number of file dialogs and
    // whether the settings dialog came up. Comparing all of them shows that the right command ran,
    // and ran once.
    struct Case {
        const char* name;
        Qt::Key key;
        std::vector<std::string> shown;  // messages and prompts, in order
        std::size_t fileDialogs;
        bool settingsDialog = false;  // cancelled when it comes up
        // Read and the comparisons move the focus off the field first, which ends its selection.
        bool movesFocusOff = false;
    };
    const Case cases[] = {
        {"Ctrl+N", Qt::Key_N, {"Untitledへの変更を保存しますか?"}, 0},
        {"Ctrl+O", Qt::Key_O, {"Untitledへの変更を保存しますか?"}, 0},
        {"Ctrl+S", Qt::Key_S, {"ｷｬﾝｾﾙされました"}, 1},
        {"Ctrl+A", Qt::Key_A, {"ｷｬﾝｾﾙされました"}, 1},
        {"Ctrl+X", Qt::Key_X, {"Untitledへの変更を保存しますか?"}, 0},
        {"Ctrl+C", Qt::Key_C, {}, 0, true},
        {"Ctrl+L", Qt::Key_L, {}, 0},
        {"Ctrl+M", Qt::Key_M, {}, 0, true},
        {"Ctrl+R", Qt::Key_R, {"Untitledへの変更を保存しますか?"}, 0, false, true},
        {"Ctrl+W", Qt::Key_W, {}, 0, true},
        {"Ctrl+K", Qt::Key_K, {}, 0, true, true},
        {"Ctrl+F", Qt::Key_F, {"ｷｬﾝｾﾙされました"}, 1, false, true},
        {"Ctrl+D", Qt::Key_D, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears messages, dialogs and leftover answers, so each round is judged on its own.
        messages = {};
        startShown();
        emit window->form().changedAgainstStore();  // so New, Open and Exit ask first
        messages.answers = {PromptAnswer::cancel};
        // No file chosen, which is how the scripted file dialog is cancelled. Save gets there too,
        // because an untitled document has no path yet.
        messages.files = {std::nullopt};
        QLineEdit* edit = slowUpEdit();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // Selects the "1" of "10", which makes each editing key visible: copying would put "1" on
        // the clipboard, cutting would leave "0", and selecting all would stretch the selection to
        // "10".
        edit->setSelection(0, 1);
        const QString text = edit->text();
        ASSERT_EQ(text.size(), 2);
        QApplication::clipboard()->setText("before");
        bool settingsShown = false;
        if (c.settingsDialog) {
            // Planted before the key press, because the dialog holds up the command until it is
            // closed.
            testing::whenShown<forms::SettingsDialog>([&](forms::SettingsDialog* dialog) {
                settingsShown = true;
                dialog->reject();
            });
        }

        QTest::keyClick(edit, c.key, Qt::ControlModifier);

        EXPECT_EQ(settingsShown, c.settingsDialog);
        EXPECT_EQ(messages.shown, c.shown);
        EXPECT_EQ(messages.dialogs.size(), c.fileDialogs);
        // Matters most for Ctrl+X: the cancelled question must keep the window open.
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(edit->text(), text);
        if (!c.movesFocusOff) {
            EXPECT_EQ(edit->selectedText(), text.left(1));
        }
        EXPECT_EQ(QApplication::clipboard()->text(), "before");
        // The next round must not build its window while this one is still there, holding the
        // focus.
        window.reset();
    }
}

// Typing at once replaces the first field's "0" instead of giving "05".
TEST_F(AppMainWindow, TheFirstFieldOpensWithItsTextSelected) {
    // The three model codes each give their own layout, and with it possibly another first field,
    // so the check is repeated for each.
    for (const unsigned char model : {0, 1, 2}) {
        SCOPED_TRACE(static_cast<int>(model));
        std::vector<unsigned char> settings = defaultSettingsBytes;
        settings[12] = model;
        writeBytes(settingsFile(), settings);
        startShown();
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr);
        // Makes sure the focused field belongs to this window before its selection is judged.
        EXPECT_EQ(field->window(), window.get());
        EXPECT_TRUE(field->isEnabled());
        EXPECT_FALSE(field->text().isEmpty());
        EXPECT_EQ(field->selectedText(), field->text());
        // A typed character replaces the selection, so the field holds "5" alone.
        QTest::keyClicks(field, "5");
        EXPECT_EQ(field->text(), "5");
        window.reset();
    }
}

TEST_F(AppMainWindow, CommunicationSettingsReachTheFileWhenTheWindowCloses) {
    start();
    testing::whenShown<forms::SettingsDialog>([](forms::SettingsDialog* dialog) {
        QTest::mouseClick(dialog->control(kav::forms::setupIds::speed19200), Qt::LeftButton);
        dialog->accept();
    });
    window->runCommand(ids::commSettings);
    // OK changes the settings in memory at once; the file follows when the window exits.
    EXPECT_EQ(state.settings.baudRate, 19200);
    EXPECT_EQ(readBytes(settingsFile()), defaultSettingsBytes);  // not written yet

    window->runCommand(ids::appExit);
    std::vector<unsigned char> expected = defaultSettingsBytes;
    // 19200 is 0x4B00, stored low byte first as 00 4B.
    expected[2] = 0x00;  // 19200
    expected[3] = 0x4B;
    expected[22] = 0;  // the native protocol, stored by OK
    EXPECT_EQ(readBytes(settingsFile()), expected);
}

TEST_F(AppMainWindow, CtrlXClosesAnUnchangedWindowAndSavesTheSettings) {
    startShown();
    window->action(ids::modelKav30)->trigger();
    // Nothing has been edited, so exit asks nothing and goes through.
    QTest::keyClick(slowUpEdit(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // Code 1, the KAV30 chosen from the menu above, so the model in use is saved on exit.
    EXPECT_EQ(readBytes(settingsFile()).at(12), 1);
}

TEST_F(AppMainWindow, EnterAndEscNeverCloseTheWindow) {
    startShown();
    // The keys are tried both in a field and on the window itself. A QDialog would by default take
    // Escape as reject and Enter as a press of its default button.
    for (QWidget* target :
         {static_cast<QWidget*>(slowUpEdit()), static_cast<QWidget*>(window.get())}) {
        target->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(target, key);
            EXPECT_TRUE(window->isVisible()) << key;
        }
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AppMainWindow, CloseBoxRunsExit) {
    startShown();
    emit window->form().changedAgainstStore();

    messages.answers = {PromptAnswer::cancel};
    // `close` takes the way of the title bar's button, so it must ask about the changes just as
    // the exit command does.
    window->close();
    EXPECT_TRUE(window->isVisible());

    // Yes, then the Save As dialog is cancelled: the changes are kept and so is the window.
    messages.answers = {PromptAnswer::yes};
    messages.files = {std::nullopt};
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(messages.shown.back(), "ｷｬﾝｾﾙされました");
    EXPECT_TRUE(window->document().modified);

    // With the file gone, finding it again below proves that this exit wrote it, and that the
    // refused ones before did not count.
    std::filesystem::remove(settingsFile());
    // Answering no drops the changes but still lets the settings be saved.
    messages.answers = {PromptAnswer::no};
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(readBytes(settingsFile()), defaultSettingsBytes);
    EXPECT_EQ(messages.unexpected, 0);
}

}  // namespace
}  // namespace kav::gui::app

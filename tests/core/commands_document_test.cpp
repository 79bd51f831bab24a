/*
 * Runs the document commands (New, Open, Save, Save As, model selection, Exit) against a scripted
 * user and a recording view. A fixture test queues answers and file choices in messages, calls a
 * command, then checks state, document, view.calls, messages.shown and the bytes on disk. The
 * queues must be filled before the call, because the command asks for them while it runs.
 * Parameter files and settings go to a temporary folder belonging to the fixture. The last two
 * tests need no fixture: they check the window title and the name derived from a path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/document_commands.h"
#include "model/catalogue.h"
#include "model/parameter_file.h"
#include "model/settings_file.h"
#include "support/recording_view.h"
#include "support/scripted_messages.h"
#include "support/temp_folder.h"

namespace kav::commands {
namespace {

using model::DeviceModel;
using testing::readBytes;
using testing::writeBytes;

// GoogleTest builds a new fixture for each test, so state, document and the recorded calls do not
// carry over from one test to the next. Within a test they do, which is why several tests clear
// the lists between steps.
class AppDocumentCommands : public ::testing::Test {
protected:
    // The paths are set in the body, after commands has been built from state. That works because
    // commands looks at this same state object, as it also must for the tests that change
    // state.currentModel directly before a call.
    AppDocumentCommands() {
        state.paths.sharedFolder = folder.path();
        state.paths.settingsPath = folder.file("KavTool.ini");
        state.paths.commLogPath = folder.file("comlog.txt");
        state.paths.dataLogPath = folder.file("datalog.csv");
        // The starting model is the one ToolState begins with. The tests that refuse a file rely
        // on it being KAV40, as they compare against that model without setting it.
        model::resetToDefaults(state.values, state.currentModel);
    }

    // A file as another session would have saved it.
    std::string savedFile(const std::string& name, model::ParameterValues values,
                          DeviceModel model) {
        // The bytes come from the program's own encoder, so an Open test checks that loading
        // undoes encoding rather than checking a hand-written layout. The name may contain a
        // subfolder, as in "sets/a.kav".
        const auto bytes = model::encodeParameterFile(values, model);
        writeBytes(folder.file(name), {bytes.begin(), bytes.end()});
        return folder.file(name);
    }

    // Goes through the command instead of setting document.modified, so the view may record calls
    // too. Tests that compare the call list clear it afterwards.
    void makeModified() { commands.markModified(); }

    testing::TempFolder folder;
    ToolState state;
    DocumentState document;
    testing::RecordingView<> view;
    testing::ScriptedMessages messages;
    // Must stay the last member: members are initialised in declaration order and this one is
    // built from four of those above.
    DocumentCommands commands{state, document, view, messages};
};

// The exact list is compared, so an added, dropped or reordered view call fails here. Values are
// shown both before and after the layout step, and the title comes last, when the new model and
// the cleared mark are there to be displayed.
TEST_F(AppDocumentCommands, ModelLayoutRunsItsStepsInOrder) {
    makeModified();
    view.calls.clear();
    commands.applyModelLayout(DeviceModel::KAV30);
    EXPECT_EQ(state.currentModel, DeviceModel::KAV30);
    EXPECT_FALSE(document.modified);
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"show", "menu", "layout KAV30", "show", "title"}));
}

// New keeps the model except for KAV30E, which becomes KAV30. The document is unmodified in each
// round, so no prompt may appear, which the check after the loop confirms.
TEST_F(AppDocumentCommands, NewStartsAnUntitledDocumentOfTheModelFamily) {
    struct Case {
        DeviceModel selected;
        DeviceModel after;
    };
    for (const Case c : {Case{DeviceModel::KAV40, DeviceModel::KAV40},
                         Case{DeviceModel::KAV30, DeviceModel::KAV30},
                         Case{DeviceModel::KAV30E, DeviceModel::KAV30}}) {
        SCOPED_TRACE(std::string(model::modelName(c.selected)));
        state.currentModel = c.selected;
        document.documentName = "old";
        document.documentPath = "/somewhere/old.kav";
        // Any value other than the default would do; 5 is replaced by 1000 only if New really
        // resets the values.
        state.values.gradientUpperLimit = 5;  // bound in every catalogue
        commands.newDocument();
        EXPECT_EQ(state.currentModel, c.after);
        EXPECT_EQ(document.documentName, "Untitled");
        EXPECT_EQ(document.documentPath, "");
        EXPECT_FALSE(document.modified);
        EXPECT_EQ(state.values.gradientUpperLimit, 1000);
        EXPECT_EQ(view.calls.back(), "title");
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AppDocumentCommands, NewAsksFirstAndCancelKeepsEverything) {
    state.values.gradientUpperLimit = 5;
    makeModified();
    // The prompt names the document, here still "Untitled". Cancel must leave both the value 5 and
    // the modified mark in place.
    messages.answers = {PromptAnswer::cancel};
    commands.newDocument();
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"Untitledへの変更を保存しますか?"}));
    EXPECT_EQ(state.values.gradientUpperLimit, 5);
    EXPECT_TRUE(document.modified);

    // The mark survived the cancel, so the second New asks again and needs an answer of its own.
    messages.answers = {PromptAnswer::no};
    commands.newDocument();
    EXPECT_EQ(state.values.gradientUpperLimit, 1000);
    EXPECT_FALSE(document.modified);
}

// Choosing the model already in use must return before any reset, view call or change to the mark.
// The key lock value and the empty call list would both show a switch that ran anyway.
TEST_F(AppDocumentCommands, SameModelDoesNothing) {
    state.currentModel = DeviceModel::KAV30;
    makeModified();
    view.calls.clear();
    state.values.keyLock = 1;
    commands.selectModel(DeviceModel::KAV30);
    EXPECT_TRUE(document.modified);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(state.values.keyLock, 1);
}

// The reset on a switch follows the catalogue of the model being left, not of the one chosen.
// Leaving KAV30 puts slowUpTime back from 77 to 10, while startupLimiter keeps 500 because the
// KAV30 catalogue does not hold it. The unsaved changes go without a prompt, and the document
// becomes untitled.
TEST_F(AppDocumentCommands, ModelSwitchResetsOnlyThePreviousModelsFieldsWithoutAsking) {
    state.currentModel = DeviceModel::KAV30;
    state.values.startupLimiter = 500;  // KAV40 only
    state.values.slowUpTime = 77;       // in the KAV30 catalogue
    document.documentName = "a";
    document.documentPath = "/x/a.kav";
    makeModified();
    view.calls.clear();

    commands.selectModel(DeviceModel::KAV40);

    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(state.currentModel, DeviceModel::KAV40);
    EXPECT_EQ(state.values.startupLimiter, 500);
    EXPECT_EQ(state.values.slowUpTime, 10);
    EXPECT_FALSE(document.modified);
    EXPECT_EQ(document.documentName, "Untitled");
    EXPECT_EQ(document.documentPath, "");
    EXPECT_EQ(view.calls.front(), "menu");
    EXPECT_EQ(view.calls.back(), "title");
}

TEST_F(AppDocumentCommands, SaveAsWritesTheRecordAndAdoptsTheName) {
    state.currentModel = DeviceModel::KAV30;
    state.values.slowUpTime = 123;
    makeModified();
    const std::string path = folder.file("test.kav");
    messages.files = {path};
    view.calls.clear();

    EXPECT_EQ(commands.saveAs(), SaveOutcome::written);

    ASSERT_EQ(messages.dialogs.size(), 1u);
    EXPECT_EQ(messages.dialogs[0].defaultExtension, "kav");
    EXPECT_EQ(messages.dialogs[0].initialName, "Untitled");
    EXPECT_EQ(messages.dialogs[0].filterName, "KAV Setter Files(*.kav)");
    EXPECT_EQ(messages.dialogs[0].filterPattern, "*.kav");
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"ﾌｧｲﾙ書込み完了"}));
    // The form has to be collected before anything is written, otherwise the file would hold the
    // values from before the latest edits.
    EXPECT_EQ(view.calls.front(), "collect");
    // Encoding the same values again gives the expected file, so this proves that the record is
    // written whole and unaltered, for the model in use.
    const auto expected = model::encodeParameterFile(state.values, DeviceModel::KAV30);
    EXPECT_EQ(readBytes(path), std::vector<unsigned char>(expected.begin(), expected.end()));
    EXPECT_EQ(document.documentName, "test");
    EXPECT_EQ(document.documentPath, path);
    EXPECT_FALSE(document.modified);

    // A second Save goes to the same file without a dialog.
    state.values.slowUpTime = 124;
    EXPECT_EQ(commands.save(), SaveOutcome::written);
    EXPECT_EQ(messages.dialogs.size(), 1u);
    // Offset 6 + 4 * 12 = 54 is where slowUpTime shows up in the record. Finding 124 there instead
    // of 123 proves that the second save rewrote the file.
    EXPECT_EQ(readBytes(path).at(6 + 4 * 12), 124);
}

TEST_F(AppDocumentCommands, CancelledSaveDialogChangesNothing) {
    // Save on a document without a path has to ask for one, so it takes the same dialog route as
    // Save As and must react to a cancel in the same way.
    for (bool viaSave : {false, true}) {
        SCOPED_TRACE(viaSave ? "Save" : "Save As");
        messages.shown.clear();
        makeModified();
        messages.files = {std::nullopt};
        const SaveOutcome outcome = viaSave ? commands.save() : commands.saveAs();
        EXPECT_EQ(outcome, SaveOutcome::cancelled);
        EXPECT_EQ(messages.shown, (std::vector<std::string>{"ｷｬﾝｾﾙされました"}));
        EXPECT_TRUE(document.modified);
        EXPECT_EQ(document.documentName, "Untitled");
        EXPECT_EQ(document.documentPath, "");
    }
    EXPECT_EQ(messages.unexpected, 0);
}

TEST_F(AppDocumentCommands, FailedWriteKeepsTheModifiedMarkAndSaysSoInEachCommandsWords) {
    // The folder is not created, so the file cannot be opened for writing.
    const std::string unwritable = folder.file("missing-folder/b.kav");
    makeModified();
    messages.files = {unwritable};
    EXPECT_EQ(commands.saveAs(), SaveOutcome::failed);
    EXPECT_EQ(messages.shown.back(), "CfileException!");
    // Save As takes over the chosen path and name even when the write fails. The Save below
    // therefore retries that path without a dialog, and reports the failure with its own message.
    EXPECT_EQ(document.documentPath, unwritable);
    EXPECT_EQ(document.documentName, "b");
    EXPECT_TRUE(document.modified);

    EXPECT_EQ(commands.save(), SaveOutcome::failed);
    EXPECT_EQ(messages.shown.back(), "ﾌｧｲﾙ例外発生");
    EXPECT_TRUE(document.modified);
}

TEST_F(AppDocumentCommands, OpenLoadsTheFileAndSwitchesToItsModel) {
    // The values differ from the defaults in three places, and the whole structure is compared
    // after loading. startupLimiter is included although it is a KAV40 field, so the file must
    // carry it for a KAV30E document as well.
    model::ParameterValues saved;
    model::resetToDefaults(saved, DeviceModel::KAV30E);
    saved.scaleHigh = 900;
    saved.startupLimiter = 321;
    saved.currentDetectOption = 1;
    const std::string path = savedFile("a.kav", saved, DeviceModel::KAV30E);
    messages.files = {path};

    commands.open();

    EXPECT_EQ(state.currentModel, DeviceModel::KAV30E);
    EXPECT_EQ(state.values, saved);
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"KAV30Eﾌｧｲﾙ読込み完了"}));
    EXPECT_EQ(messages.dialogs.at(0).initialName, "");
    EXPECT_EQ(messages.dialogs.at(0).defaultExtension, "kav");
    EXPECT_EQ(document.documentName, "a");
    EXPECT_EQ(document.documentPath, path);
    EXPECT_FALSE(document.modified);
    EXPECT_EQ(view.calls.back(), "title");

    // Save now goes back to a.kav without a dialog.
    EXPECT_EQ(commands.save(), SaveOutcome::written);
    EXPECT_EQ(messages.dialogs.size(), 1u);
}

// A file is accepted only with the exact record length and a known first byte. The encoder gives
// 120 bytes, so 119 and 121 are refused, as are first bytes of 0 and 41. A file that cannot be
// opened gets a different message from one with bad contents.
TEST_F(AppDocumentCommands, OpenRejectsWhatIsNotAParameterFileAndChangesNoValue) {
    model::ParameterValues other;
    model::resetToDefaults(other, DeviceModel::KAV40);
    // Makes the record differ from the current values, so a refused file that was loaded anyway
    // would be noticed.
    other.startupLimiter = 999;
    const auto good = model::encodeParameterFile(other, DeviceModel::KAV40);
    std::vector<unsigned char> bytes(good.begin(), good.end());

    std::vector<unsigned char> shortFile(bytes.begin(), bytes.end() - 1);
    std::vector<unsigned char> longFile = bytes;
    longFile.push_back(0);
    std::vector<unsigned char> noTag = bytes;
    noTag[0] = 0;
    std::vector<unsigned char> otherTag = bytes;
    otherTag[0] = 41;

    struct Case {
        const char* name;
        std::vector<unsigned char> content;
        bool create;
        const char* message;
    } cases[] = {
        {"119 bytes", shortFile, true, "ﾌｧｲﾙﾃﾞｰﾀが不正です"},
        {"121 bytes", longFile, true, "ﾌｧｲﾙﾃﾞｰﾀが不正です"},
        {"tag 0", noTag, true, "ﾌｧｲﾙﾃﾞｰﾀが不正です"},
        {"tag 41", otherTag, true, "ﾌｧｲﾙﾃﾞｰﾀが不正です"},
        {"missing", {}, false, "ﾌｧｲﾙを開けません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(std::string(c.name) + ".kav");
        if (c.create) writeBytes(path, c.content);
        // Taken inside the loop, just before the command, so each case is compared with the values
        // it started from.
        const model::ParameterValues before = state.values;
        makeModified();
        messages.answers = {PromptAnswer::no};
        messages.shown.clear();
        messages.files = {path};

        commands.open();

        // The save prompt is recorded in shown as well, so the refusal is looked for at the end of
        // the list.
        EXPECT_EQ(messages.shown.back(), c.message);
        EXPECT_EQ(state.values, before);
        EXPECT_EQ(state.currentModel, DeviceModel::KAV40);
        EXPECT_EQ(document.documentName, "Untitled");
        EXPECT_FALSE(document.modified);  // cleared once the prompt let Open go on
    }
}

// Answering No gives up the changes before the file dialog opens. Cancelling that dialog does not
// bring the mark back, and the title is refreshed to match.
TEST_F(AppDocumentCommands, CancelledOpenLeavesTheValuesMarkedUnchanged) {
    makeModified();
    messages.answers = {PromptAnswer::no};
    messages.files = {std::nullopt};
    commands.open();
    EXPECT_EQ(messages.shown.back(), "ｷｬﾝｾﾙされました");
    EXPECT_FALSE(document.modified);
    EXPECT_EQ(view.calls.back(), "title");
}

// exit returns whether the program may close, and writes the settings only in that case. Byte 12
// of the 24-byte settings file is 1 here, with KAV30 selected.
TEST_F(AppDocumentCommands, ExitSavesTheSettingsUnlessCancelled) {
    state.currentModel = DeviceModel::KAV30;
    EXPECT_TRUE(commands.exit());
    const auto settings = readBytes(folder.file("KavTool.ini"));
    ASSERT_EQ(settings.size(), 24u);
    EXPECT_EQ(settings[12], 1);

    // Removed so that the checks below see the work of the later exits, not a leftover from the
    // first.
    std::filesystem::remove(folder.file("KavTool.ini"));
    makeModified();
    messages.answers = {PromptAnswer::cancel};
    EXPECT_FALSE(commands.exit());
    EXPECT_TRUE(document.modified);
    EXPECT_FALSE(std::filesystem::exists(folder.file("KavTool.ini")));

    messages.answers = {PromptAnswer::no};
    EXPECT_TRUE(commands.exit());
    EXPECT_FALSE(document.modified);
    EXPECT_TRUE(std::filesystem::exists(folder.file("KavTool.ini")));
}

// Yes to the prompt saves first; when that save does not happen the command must stop, or the
// changes it was asked to keep would be lost.
TEST_F(AppDocumentCommands, YesWhoseSaveDoesNotHappenStopsExitNewAndOpen) {
    // Three commands times two ways for a save to fall through give six rounds, all sharing one
    // fixture.
    enum class Command { exit, newDocument, open };
    struct SaveResult {
        const char* name;
        std::optional<std::string> chosen;
        const char* message;
    };
    const SaveResult saveResults[] = {
        {"Save As cancelled", std::nullopt, "ｷｬﾝｾﾙされました"},
        {"Save As failed", folder.file("missing-folder/x.kav"), "CfileException!"},
    };
    for (Command command : {Command::exit, Command::newDocument, Command::open}) {
        for (const SaveResult& result : saveResults) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(command) << " " << result.name);
            std::filesystem::remove(folder.file("KavTool.ini"));
            // One dialog is expected in each round, even after a failed round has left a path in
            // the document. Yes therefore goes through Save As and its dialog, not through a Save
            // to the known path.
            messages.dialogs.clear();
            state.values.gradientUpperLimit = 5;
            makeModified();
            messages.answers = {PromptAnswer::yes};
            messages.files = {result.chosen};
            // Only exit reports whether it went on. For New and Open this stays false by itself,
            // and the value and dialog checks below do the work: New would reset 5 to 1000, and
            // Open would show a second dialog.
            bool wentOn = false;
            switch (command) {
                case Command::exit:
                    wentOn = commands.exit();
                    break;
                case Command::newDocument:
                    commands.newDocument();
                    break;
                case Command::open:
                    commands.open();
                    break;
            }
            EXPECT_FALSE(wentOn);
            EXPECT_EQ(messages.shown.back(), result.message);
            EXPECT_EQ(messages.dialogs.size(), 1u);  // the save dialog only, no open dialog
            EXPECT_EQ(state.values.gradientUpperLimit, 5);
            EXPECT_TRUE(document.modified);
            EXPECT_FALSE(std::filesystem::exists(folder.file("KavTool.ini")));
            EXPECT_EQ(messages.unexpected, 0);
        }
    }
}

// The counterpart to the rounds above: once the chosen file is written, exit goes on to write the
// settings and returns true.
TEST_F(AppDocumentCommands, YesWhoseSaveSucceedsGoesOn) {
    makeModified();
    messages.answers = {PromptAnswer::yes};
    messages.files = {folder.file("kept.kav")};
    EXPECT_TRUE(commands.exit());
    EXPECT_EQ(readBytes(folder.file("kept.kav")).size(), 120u);
    EXPECT_EQ(readBytes(folder.file("KavTool.ini")).size(), 24u);
}

// Neither dialog starts in the program's working folder: the document's folder, else the one
// the user last went to in this run, else the home folder (an empty initial folder).
TEST_F(AppDocumentCommands, FileDialogsStartInTheDocumentsFolderElseTheLastOneUsed) {
    const std::string sub = folder.file("sets");
    std::filesystem::create_directory(sub);
    const std::string opened = savedFile("sets/a.kav", state.values, DeviceModel::KAV30);
    const std::string other = folder.file("b.kav");
    // Taken in order by the four dialogs: Open, Save As, Open, Save As. New shows no dialog, and
    // since nothing is modified at any step no prompt answers are needed.
    messages.files = {opened, other, std::nullopt, std::nullopt};
    messages.answers = {};

    commands.open();         // nothing yet
    commands.saveAs();       // beside the opened document; saves to another folder
    commands.newDocument();  // no document: the last folder used
    commands.open();         // cancelled
    commands.saveAs();       // cancelled: still the last folder used
    // The second dialog starts in sets, beside the opened a.kav. Saving to b.kav then makes the
    // temporary folder the last one used, which serves the final two dialogs because New has
    // dropped the document's path.
    const std::vector<std::string> expected{"", sub, folder.path(), folder.path()};
    std::vector<std::string> started;
    for (const FileDialogOptions& o : messages.dialogs) started.push_back(o.initialFolder);
    EXPECT_EQ(started, expected);
    EXPECT_EQ(messages.unexpected, 0);
}

TEST(AppDocumentTitle, FollowsModelNameAndModifiedMark) {
    DocumentState document;
    EXPECT_EQ(titleFor(document, DeviceModel::KAV40), "KAV Setter - KAV40 - Untitled");
    document.modified = true;
    document.documentName = "test";
    EXPECT_EQ(titleFor(document, DeviceModel::KAV30E), "KAV Setter - KAV30E - test*");
}

// Four characters are cut from the last path component whatever they are, with no search for a
// dot: "plain" becomes "p" and "ab" becomes empty. Characters are counted, not bytes: 名前.日本 has
// five and keeps one, whereas cutting four UTF-8 bytes would split 日.
TEST(AppDocumentName, DropsTheLastFourCharacters) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/home/u/test.kav", "test"}, {"/home/u/set.v2.kav", "set.v2"}, {"/home/u/a.txt", "a"},
        {"/home/u/ab", ""},           {"/home/u/設定値.kav", "設定値"}, {"/home/u/名前.日本", "名"},
        {"/home/u.kav/plain", "p"},
    };
    for (const auto& c : cases) EXPECT_EQ(documentNameFor(c.path), c.name) << c.path;
}

}  // namespace
}  // namespace kav::commands

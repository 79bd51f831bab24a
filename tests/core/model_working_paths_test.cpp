/*
 * Checks how the program's file paths are derived from the executable's path and the shared
 * folder, and what start and close do with them. resolveWorkingPaths fills a WorkingPaths, which
 * loadSettings and saveSettings then use, while ScriptedMessages collects what the user would be
 * shown. The program side and the shared side are judged separately: a side that fails gives empty
 * paths and one message, and the other stays usable. One test repeats start and close as an
 * unprivileged user, and the last looks at the running test program itself.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "model/model_texts.h"
#include "model/settings_file.h"
#include "model/working_paths.h"
#include "model_temp_folder.h"
#include "support/as_other_user.h"
#include "support/scripted_messages.h"

namespace kav::model {
namespace {

using kav::testing::ScriptedMessages;
using testing::TempFolder;

// Either folder gives this same text, so the tests tell the two failures apart by which paths are
// empty.
const std::string pathFailed = "ｼｽﾃﾑｴﾗｰ: file PATH を設定できません";

TEST(WorkingPaths, ProgramFolderKeepsItsTrailingSlash) {
    const struct {
        std::string executable;
        std::string programFolder;
        std::string manualPath;
    } cases[] = {
        {"/opt/kav/bin/kavtool", "/opt/kav/bin/", "/opt/kav/bin/KavTool.pdf"},
        {"/kavtool", "/", "/KavTool.pdf"},
        // UTF-8 never hides a '/' inside a character, unlike a Shift-JIS trail byte.
        {"/opt/表示ソフト/kavtool", "/opt/表示ソフト/", "/opt/表示ソフト/KavTool.pdf"},
        {"/opt/with space/kav tool", "/opt/with space/", "/opt/with space/KavTool.pdf"},
    };
    // A shared folder that exists keeps that side quiet, so any message would come from the
    // executable's path.
    TempFolder shared;
    for (const auto& c : cases) {
        ScriptedMessages messages;
        // Nothing here creates these executables. The folder is everything up to and including the
        // last slash, so "/kavtool" gives "/" and not an empty string.
        const WorkingPaths paths = resolveWorkingPaths(c.executable, shared.path(), messages);
        EXPECT_EQ(paths.programFolder, c.programFolder);
        EXPECT_EQ(paths.manualPath, c.manualPath);
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST(WorkingPaths, SharedFilesLieDirectlyInTheSharedFolder) {
    TempFolder shared;
    // Trailing slashes, one or two, are dropped from the result. This differs from programFolder,
    // which keeps its slash.
    for (const std::string& given : {shared.path(), shared.path() + "/", shared.path() + "//"}) {
        ScriptedMessages messages;
        const WorkingPaths paths = resolveWorkingPaths("/usr/bin/kavtool", given, messages);
        EXPECT_EQ(paths.sharedFolder, shared.path());
        EXPECT_EQ(paths.commLogPath, shared / "comlog.txt");
        EXPECT_EQ(paths.settingsPath, shared / "KavTool.ini");
        EXPECT_EQ(paths.dataLogPath, shared / "datalog.csv");
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST(WorkingPaths, EachFolderThatCannotBeDeterminedIsReportedAndLeftEmpty) {
    TempFolder shared;
    shared.write("plain", "x");
    const struct {
        const char* what;
        std::string executable;
        std::string sharedFolder;
        // The two flags say which side is expected to resolve; the loop derives both the empty
        // paths and the number of messages from them.
        bool programKnown;
        bool sharedKnown;
    } cases[] = {
        {"no executable", "", shared.path(), false, true},
        {"no folder in the name", "kavtool", shared.path(), false, true},
        {"missing shared folder", "/bin/kavtool", shared / "missing", true, false},
        {"shared folder is a file", "/bin/kavtool", shared / "plain", true, false},
        {"no shared folder", "/bin/kavtool", "", true, false},
        {"neither", "", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMessages messages;
        const WorkingPaths paths = resolveWorkingPaths(c.executable, c.sharedFolder, messages);
        EXPECT_EQ(paths.manualPath.empty(), !c.programKnown);
        EXPECT_EQ(paths.programFolder.empty(), !c.programKnown);
        for (const std::string* p :
             {&paths.sharedFolder, &paths.commLogPath, &paths.settingsPath, &paths.dataLogPath}) {
            // The shared paths are empty together or filled together; a bare file name left over
            // would point into the current directory.
            EXPECT_EQ(p->empty(), !c.sharedKnown);
        }
        // One message for each unknown side: "neither" gives 1 + 1 = 2 copies of the same text.
        const std::size_t failures = (c.programKnown ? 0 : 1) + (c.sharedKnown ? 0 : 1);
        EXPECT_EQ(messages.shown, std::vector<std::string>(failures, pathFailed));
    }
}

// A user who may read the shared folder but not write it keeps the saved set-up; only the
// writes fail, each with its own message.
TEST(WorkingPaths, ASharedFolderThatCannotBeWrittenIsStillRead) {
    TempFolder shared;
    TempFolder empty;
    CommSettings saved;
    // Port 7 and model KAV30 differ from what startAndClose begins with, so the values it reports
    // must have come from the file.
    saved.port = 7;
    const auto bytes = encodeSettings(saved, DeviceModel::KAV30);
    shared.write("KavTool.ini", std::string(bytes.begin(), bytes.end()));
    for (const TempFolder* folder : {&shared, &empty}) {
        ASSERT_EQ(::chmod(folder->path().c_str(), 0755), 0);  // others may read, not write
    }
    // The file needs its own read permission for others, since the mask at its creation may have
    // taken it away.
    ASSERT_EQ(::chmod((shared / "KavTool.ini").c_str(), 0644), 0);

    // Runs one start and one close and packs paths, settings and messages into a single string,
    // the one value that runUnprivileged hands back for comparison.
    const auto startAndClose = [](const std::string& folder) {
        ScriptedMessages messages;
        const WorkingPaths paths = resolveWorkingPaths("/bin/kavtool", folder, messages);
        CommSettings settings;
        DeviceModel model = DeviceModel::KAV40;
        loadSettings(paths, settings, model, messages);
        std::string seen = paths.settingsPath + " port " + std::to_string(settings.port) +
                           " model " + std::to_string(static_cast<int>(model));
        // This marker separates the messages of loading from those of saving.
        messages.shown.push_back("-- closing --");
        saveSettings(paths, settings, model, messages);
        for (const std::string& text : messages.shown) seen += "\n" + text;
        return seen;
    };
    // Loading succeeds without a message, giving port 7 and model 1; only the save at closing is
    // reported.
    EXPECT_EQ(kav::testing::runUnprivileged([&] { return startAndClose(shared.path()); }),
              shared / "KavTool.ini" + " port 7 model 1\n-- closing --\n" +
                  std::string(settingsSaveFailedText));
    EXPECT_EQ(shared.read("KavTool.ini"), std::string(bytes.begin(), bytes.end()));

    // With no file to load, the settings stay at port 1 and model 0. Start reports that the file
    // could not be created, and closing reports the failed save.
    EXPECT_EQ(kav::testing::runUnprivileged([&] { return startAndClose(empty.path()); }),
              empty / "KavTool.ini" + " port 1 model 0\n" + std::string(settingsCreateFailedText) +
                  "\n-- closing --\n" + std::string(settingsSaveFailedText));
    EXPECT_TRUE(empty.entries().empty());
}

TEST(WorkingPaths, RunningExecutableIsThisTestProgram) {
    const std::string path = runningExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // The expected name is that of the test binary, so renaming the binary means changing it here
    // too.
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "core_tests");
}

}  // namespace
}  // namespace kav::model

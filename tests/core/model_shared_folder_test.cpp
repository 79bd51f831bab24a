/*
 * Checks how a file is read, replaced or looked for by a plain name inside a folder that others
 * may also write to. Each test plants something in a fresh TempFolder, calls readFileInFolder,
 * replaceFileInFolder or regularFileExistsInFolder, then inspects the folder from outside through
 * TempFolder and stat. The same rules run through all of them: links are not followed, a held file
 * is refused, and a failed replace leaves nothing behind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "model/shared_folder.h"
#include "model_temp_folder.h"
#include "support/exclusive_holder.h"

namespace kav::model {
namespace {

using testing::TempFolder;
using kav::testing::ExclusiveHolder;

TEST(SharedFolderRead, StatusFollowsWhatLiesUnderTheName) {
    const struct {
        const char* what;
        std::function<void(const TempFolder&)> plant;
        FolderReadStatus status;
        std::string bytes;
    } cases[] = {
        {"missing", [](const TempFolder&) {}, FolderReadStatus::missing, ""},
        {"regular", [](const TempFolder& f) { f.write("f", "abc"); }, FolderReadStatus::ok, "abc"},
        {"empty", [](const TempFolder& f) { f.write("f", ""); }, FolderReadStatus::ok, ""},
        {"link to a regular file",
         [](const TempFolder& f) {
             // The target has readable bytes, so a reader that followed the link would return
             // "secret" instead of the expected empty string.
             f.write("real", "secret");
             ASSERT_EQ(::symlink((f / "real").c_str(), (f / "f").c_str()), 0);
         },
         FolderReadStatus::unusable, ""},
        {"dangling link",
         [](const TempFolder& f) {
             ASSERT_EQ(::symlink((f / "nowhere").c_str(), (f / "f").c_str()), 0);
         },
         FolderReadStatus::unusable, ""},
        {"directory", [](const TempFolder& f) { ASSERT_EQ(::mkdir((f / "f").c_str(), 0755), 0); },
         FolderReadStatus::unusable, ""},
        {"fifo", [](const TempFolder& f) { ASSERT_EQ(::mkfifo((f / "f").c_str(), 0644), 0); },
         FolderReadStatus::unusable, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        c.plant(folder);
        // The limit of 100 is far above the three planted bytes, so it plays no part in these
        // cases.
        const FolderRead read = readFileInFolder(folder.path(), "f", 100);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.bytes, c.bytes);
    }
}

TEST(SharedFolderRead, AFileHeldExclusivelyIsUnusableAndReadableOnceReleased) {
    TempFolder folder;
    folder.write("f", "abc");
    {
        // The hold lasts to the end of this inner block, which is why the second read stands
        // outside it.
        ExclusiveHolder holder(folder / "f");
        EXPECT_EQ(readFileInFolder(folder.path(), "f", 100).status, FolderReadStatus::unusable);
    }
    EXPECT_EQ(readFileInFolder(folder.path(), "f", 100).bytes, "abc");
}

TEST(SharedFolderRead, StopsAtTheLimitAndRefusesNamesThatLeaveTheFolder) {
    TempFolder folder;
    // A file longer than the limit is cut, not refused: 10000 bytes read with a limit of 260 give
    // 260.
    folder.write("f", std::string(10000, 'x'));
    EXPECT_EQ(readFileInFolder(folder.path(), "f", 260).bytes.size(), 260u);
    EXPECT_EQ(readFileInFolder(folder.path() + "/missing", "f", 10).status,
              FolderReadStatus::missing);
    ::mkdir((folder / "sub").c_str(), 0755);
    // With a real file at sub/f, a refusal comes from the slash in the name and not from a file
    // that is absent.
    folder.write("sub/f", "inner");
    for (const char* name : {"sub/f", "..", ".", ""}) {
        EXPECT_EQ(readFileInFolder(folder.path(), name, 10).status, FolderReadStatus::unusable)
            << name;
        EXPECT_FALSE(replaceFileInFolder(folder.path(), name, "x")) << name;
    }
    EXPECT_EQ(folder.read("sub/f"), "inner");
}

TEST(SharedFolderReplace, LeavesExactlyTheNewBytesAndNoTemporary) {
    TempFolder folder;
    ASSERT_TRUE(replaceFileInFolder(folder.path(), "f", "first"));
    EXPECT_EQ(folder.read("f"), "first");
    // The old content is longer than the three bytes that follow, so an overwrite without
    // truncation would leave a tail of 'z'.
    folder.write("f", std::string(500, 'z'));
    // The explicit length keeps the zero byte; built from the literal alone, the string would end
    // after "a".
    ASSERT_TRUE(replaceFileInFolder(folder.path(), "f", std::string("a\0b", 3)));
    EXPECT_EQ(folder.read("f"), std::string("a\0b", 3));
    // A temporary file left beside the target would show up as a second entry.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"f"});
    EXPECT_TRUE(regularFileExistsInFolder(folder.path(), "f"));
}

TEST(SharedFolderReplace, ANewFileIsGroupWritableAndAnExistingOneKeepsItsMode) {
    TempFolder folder;
    const mode_t oldMask = ::umask(077);  // the group's files stay the group's
    const bool created = replaceFileInFolder(folder.path(), "new", "x");
    folder.write("old", "y");
    ::chmod((folder.path() + "/old").c_str(), 0640);
    const bool replaced = replaceFileInFolder(folder.path(), "old", "z");
    ::umask(oldMask);
    // The mask belongs to the whole process and a failed ASSERT returns at once, so the results
    // are kept in variables and checked only after the old mask is back.
    ASSERT_TRUE(created && replaced);
    struct stat st {};
    ASSERT_EQ(::stat((folder.path() + "/new").c_str(), &st), 0);
    // Under mask 077 a plain creation with 0664 would end as 0600, so the group bits prove that
    // the mask does not decide the mode.
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    ASSERT_EQ(::stat((folder.path() + "/old").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(SharedFolderReplace, APlantedLinkIsReplacedNotFollowed) {
    TempFolder folder;
    TempFolder elsewhere;
    elsewhere.write("victim", "precious");
    ASSERT_EQ(::symlink((elsewhere / "victim").c_str(), (folder / "f").c_str()), 0);
    // The link leads to a regular file, yet the answer is false: the check concerns the name
    // itself, not what it points to.
    EXPECT_FALSE(regularFileExistsInFolder(folder.path(), "f"));

    ASSERT_TRUE(replaceFileInFolder(folder.path(), "f", "new"));
    EXPECT_EQ(elsewhere.read("victim"), "precious");
    struct stat st {};
    // lstat is needed here, because stat would follow a surviving link and report a regular file
    // in both cases.
    ASSERT_EQ(::lstat((folder / "f").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(folder.read("f"), "new");
}

TEST(SharedFolderReplace, FailsWithoutTraceWhenTheTargetCannotBeReplaced) {
    TempFolder folder;
    folder.write("held", "old");
    ::mkdir((folder / "dir").c_str(), 0755);
    {
        ExclusiveHolder holder(folder / "held");
        EXPECT_FALSE(replaceFileInFolder(folder.path(), "held", "new"));
    }
    EXPECT_FALSE(replaceFileInFolder(folder.path(), "dir", "new"));
    EXPECT_FALSE(replaceFileInFolder(folder.path() + "/missing", "f", "new"));
    EXPECT_FALSE(replaceFileInFolder("", "f", "new"));
    EXPECT_EQ(folder.read("held"), "old");
    // Neither a temporary file nor the missing folder may have been created by the four failed
    // calls.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"dir", "held"}));
}

}  // namespace
}  // namespace kav::model

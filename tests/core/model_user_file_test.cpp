/*
 * Checks saving to and reading from a path the user chose, where, unlike in the shared folder, a
 * link to a regular file is followed. The tests plant files, links, FIFOs, devices and folders in
 * a TempFolder, call writeFileAtomically, canWriteFileAtomically or readUserFile, and compare
 * content, mode, group and folder entries afterwards. Saving must keep the properties of an
 * existing file, and a refused or failed save must change nothing. One test forks a child to find
 * out whether a terminal was opened at all.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "model/parameter_file.h"
#include "model/user_file.h"
#include "model_temp_folder.h"
#include "support/exclusive_holder.h"

namespace kav::model {
namespace {

using testing::TempFolder;
using kav::testing::ExclusiveHolder;

// Uses lstat, so a link is reported as a link and not as its target. A failure is recorded with
// the path, and the caller goes on with a zeroed struct.
struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// A group other than our own that we may give a file: root may give any, others one of their
// supplementary groups. nullopt when there is none.
std::optional<gid_t> anotherGroup() {
    // Root may give away any group number, even one that no group entry exists for, so the next
    // number will do.
    if (::geteuid() == 0) return ::getegid() + 1;
    // Called with size 0, getgroups only returns the count; the second call fills the array, and
    // the resize fits it to the number actually returned.
    std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
    groups.resize(
        static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
    for (gid_t g : groups) {
        // The supplementary list may contain our own group too, and with that one the test could
        // not tell a kept group from a default one.
        if (g != ::getegid()) return g;
    }
    return std::nullopt;
}

// Sets the process-wide mask and puts the old one back at the end of the scope, also when a failed
// ASSERT leaves the test early.
class Umask {
public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

private:
    mode_t old_;
};

TEST(WriteFileAtomically, AReplacedFileKeepsItsModeAndGroupANewOneTakesTheUmask) {
    TempFolder folder;
    folder.write("p.kav", std::string(500, 'q'));
    ASSERT_EQ(::chmod((folder / "p.kav").c_str(), 0640), 0);
    const std::optional<gid_t> group = anotherGroup();
    // Without a second group only the group check is dropped; mode and content are still tested.
    if (group) {
        // A user id of -1 tells chown to leave the owner as it is.
        ASSERT_EQ(::chown((folder / "p.kav").c_str(), static_cast<uid_t>(-1), *group), 0);
    }
    folder.write("unreadable.kav", "old");
    // Mode 0200 denies reading even to the owner, so for a user other than root the save must work
    // without opening the old file for reading.
    ASSERT_EQ(::chmod((folder / "unreadable.kav").c_str(), 0200), 0);

    // Set after the planting, so that it affects only the files that writeFileAtomically makes.
    const Umask mask(077);
    ASSERT_TRUE(writeFileAtomically(folder / "p.kav", std::string(120, 'n')));
    ASSERT_TRUE(writeFileAtomically(folder / "new.kav", "x"));
    ASSERT_TRUE(writeFileAtomically(folder / "unreadable.kav", "new"));

    EXPECT_EQ(folder.read("p.kav"), std::string(120, 'n'));
    EXPECT_EQ(statOf(folder / "p.kav").st_mode & 07777, 0640u);
    if (group) {
        EXPECT_EQ(statOf(folder / "p.kav").st_gid, *group);
    }
    // The new file follows the mask: 0666 without the bits of 077 is 0600. The replaced p.kav kept
    // 0640 under the same mask.
    EXPECT_EQ(statOf(folder / "new.kav").st_mode & 07777, 0600u);
    EXPECT_EQ(statOf(folder / "unreadable.kav").st_mode & 07777, 0200u);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"new.kav", "p.kav", "unreadable.kav"}));
}

TEST(WriteFileAtomically, AChosenLinkKeepsPointingAtTheReplacedTarget) {
    TempFolder folder;
    TempFolder elsewhere;
    elsewhere.write("real.kav", "old");
    ASSERT_EQ(::symlink((elsewhere / "real.kav").c_str(), (folder / "p.kav").c_str()), 0);
    EXPECT_TRUE(canWriteFileAtomically(folder / "p.kav"));
    ASSERT_TRUE(writeFileAtomically(folder / "p.kav", "new"));
    EXPECT_EQ(elsewhere.read("real.kav"), "new");
    // statOf does not follow links, so this shows that the name in the folder was not itself
    // replaced by a regular file.
    EXPECT_TRUE(S_ISLNK(statOf(folder / "p.kav").st_mode));
}

// A device, a FIFO or a folder under the name, directly or through a link, is left as it is.
TEST(WriteFileAtomically, WritesOnlyOverARegularFile) {
    const struct {
        const char* what;
        std::function<bool(const TempFolder&)> plant;  // false: cannot be set up here
    } cases[] = {
        {"fifo", [](const TempFolder& f) { return ::mkfifo((f / "t").c_str(), 0644) == 0; }},
        {"link to a fifo",
         [](const TempFolder& f) {
             return ::mkfifo((f / "fifo").c_str(), 0644) == 0 &&
                    ::symlink((f / "fifo").c_str(), (f / "t").c_str()) == 0;
         }},
        {"character device",  // the null device's numbers; only root may make one
         [](const TempFolder& f) {
             return ::mknod((f / "t").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         }},
        {"folder", [](const TempFolder& f) { return ::mkdir((f / "t").c_str(), 0755) == 0; }},
        {"dangling link",
         [](const TempFolder& f) {
             return ::symlink((f / "nowhere").c_str(), (f / "t").c_str()) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // A case that cannot be planted is skipped without a failure, such as the device node when
        // the test does not run as root.
        if (!c.plant(folder)) continue;
        // Taken after the planting, so the later comparison finds both a lost entry and a
        // temporary file left behind.
        const std::vector<std::string> before = folder.entries();
        // For the link cases this is the link type, so a link replaced by a regular file would be
        // noticed.
        const mode_t kind = statOf(folder / "t").st_mode & S_IFMT;

        EXPECT_FALSE(canWriteFileAtomically(folder / "t"));
        EXPECT_FALSE(writeFileAtomically(folder / "t", "new"));
        EXPECT_EQ(statOf(folder / "t").st_mode & S_IFMT, kind);
        EXPECT_EQ(folder.entries(), before);
    }
}

TEST(WriteFileAtomically, AFailedSaveLeavesTheOldFileIntact) {
    TempFolder folder;
    folder.write("p.kav", "old content");
    {
        ExclusiveHolder holder(folder / "p.kav");
        EXPECT_FALSE(writeFileAtomically(folder / "p.kav", "new"));
    }
    EXPECT_EQ(folder.read("p.kav"), "old content");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"p.kav"});
    // The three paths are a missing folder, a regular file used as a folder, and an empty path.
    for (const std::string& path : {folder / "no/such/p.kav", folder / "p.kav/x", std::string()}) {
        EXPECT_FALSE(canWriteFileAtomically(path)) << path;
        EXPECT_FALSE(writeFileAtomically(path, "new")) << path;
    }
    EXPECT_TRUE(canWriteFileAtomically(folder / "p.kav"));
    // Asking whether a save is possible must not leave a trial file either.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"p.kav"});
}

// A process without a controlling terminal that opens a terminal without O_NOCTTY gets it as
// its controlling terminal: a sure sign the reader opened the device before refusing it.
TEST(ReadUserFile, ATerminalGivenAsTheFileIsNeverOpened) {
    // O_NOCTTY keeps the test process itself from getting the terminal as its controlling one.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // Until grantpt and unlockpt have run, the terminal side may not be openable, and a refusal
    // would then prove nothing.
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string terminal = ::ptsname(master);

    // setsid fails in a process group leader, which a freshly forked child is not. The child also
    // keeps the change of session away from the test process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setsid();  // a new session: no controlling terminal
        ParameterValues values;
        const bool refused =
            readParameterFile(terminal, values).outcome == ParameterFileOutcome::cannotOpen &&
            !readUserFile(terminal, 10);
        // /dev/tty can be opened only by a process that has a controlling terminal. The result
        // travels in the exit status, where 2 takes precedence over 1.
        const bool controlling = ::open("/dev/tty", O_RDONLY | O_NOCTTY) >= 0;
        ::_exit(refused && !controlling ? 0 : controlling ? 2 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(master);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not refused, 2: opened as controlling terminal";
}

TEST(ReadUserFile, ReadsARegularFileOrALinkToOneUpToTheLimit) {
    TempFolder folder;
    folder.write("f", std::string(300, 'a'));
    ASSERT_EQ(::symlink((folder / "f").c_str(), (folder / "link").c_str()), 0);
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
    EXPECT_EQ(readUserFile(folder / "f", 200), std::string(200, 'a'));
    EXPECT_EQ(readUserFile(folder / "link", 1000), std::string(300, 'a'));
    // No process writes to this FIFO, so a plain blocking open for reading would hang the test
    // here instead of returning.
    EXPECT_EQ(readUserFile(folder / "fifo", 10), std::nullopt);
    EXPECT_EQ(readUserFile(folder.path(), 10), std::nullopt);
    {
        ExclusiveHolder holder(folder / "f");
        EXPECT_EQ(readUserFile(folder / "f", 10), std::nullopt);
    }
}

}  // namespace
}  // namespace kav::model

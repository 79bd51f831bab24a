/*
 * Exercises saving, holding and reading files named by a user against the real file system. The
 * tests plant files, links, devices and folders in temporary folders, call the functions, then
 * look at the folders again for content, mode, group and left-over names. Ownership cases need
 * root and are skipped or passed over without it. Where a path is refused, the tests also check
 * that what was there is unchanged.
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
#include "support/as_other_user.h"
#include "support/exclusive_holder.h"

namespace kav::model {
namespace {

using kav::testing::ExclusiveHolder;
using testing::TempFolder;

// Uses lstat, so a link is reported as itself and not as its target; the checks that a link or
// FIFO is still in place depend on this. A failed call marks the test failed but still returns a
// struct.
struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// A group other than our own that we may give a file: root may give any, others one of their
// supplementary groups. nullopt when there is none.
std::optional<gid_t> anotherGroup() {
    // Root may hand a file to a group number that no group has, so the next number is enough to
    // differ from our own.
    if (::geteuid() == 0) return ::getegid() + 1;
    // The first call, with size 0, only returns the count. The second fills the buffer, and the
    // resize trims it to what was returned.
    std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
    groups.resize(
        static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
    for (gid_t g : groups) {
        if (g != ::getegid()) return g;
    }
    return std::nullopt;
}

// Sets the process-wide umask for one scope and restores the old one at its end, so that later
// tests in the same process do not create files under it.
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
    if (group) {
        // An owner of -1 tells chown to leave the owner alone, so only the group changes.
        ASSERT_EQ(::chown((folder / "p.kav").c_str(), static_cast<uid_t>(-1), *group), 0);
    }
    folder.write("unreadable.kav", "old");
    // Mode 0200 lets the owner write but not read: a save by an ordinary user must get by without
    // reading the old file.
    ASSERT_EQ(::chmod((folder / "unreadable.kav").c_str(), 0200), 0);

    // With 077 the two rules give different results: 0640 survives only if the old mode is put
    // back on purpose, while a new file loses all group and other bits and ends as 0600.
    const Umask mask(077);
    ASSERT_TRUE(writeFileAtomically(folder / "p.kav", std::string(120, 'n')));
    ASSERT_TRUE(writeFileAtomically(folder / "new.kav", "x"));
    ASSERT_TRUE(writeFileAtomically(folder / "unreadable.kav", "new"));

    EXPECT_EQ(folder.read("p.kav"), std::string(120, 'n'));
    EXPECT_EQ(statOf(folder / "p.kav").st_mode & 07777, 0640u);
    if (group) {
        EXPECT_EQ(statOf(folder / "p.kav").st_gid, *group);
    }
    EXPECT_EQ(statOf(folder / "new.kav").st_mode & 07777, 0600u);
    EXPECT_EQ(statOf(folder / "unreadable.kav").st_mode & 07777, 0200u);
    // The exact list also shows that no temporary file stays behind after a save.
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
    // Replacing the name p.kav itself would have put a regular file where the link was and left
    // real.kav with its old content.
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
        // Without root the device cannot be made, and that case is passed over while the others
        // still run.
        if (!c.plant(folder)) continue;
        // Taken before the calls, so that a left-over temporary file or a newly created target of
        // the dangling link shows up as a difference.
        const std::vector<std::string> before = folder.entries();
        const mode_t kind = statOf(folder / "t").st_mode & S_IFMT;

        EXPECT_FALSE(canWriteFileAtomically(folder / "t"));
        EXPECT_FALSE(writeFileAtomically(folder / "t", "new"));
        // A plain blocking open of a FIFO for reading or for writing waits for the other end, so
        // an implementation that opened it that way would hang here rather than fail.
        EXPECT_EQ(openHeldUserFile(folder / "t"), -1);
        EXPECT_EQ(statOf(folder / "t").st_mode & S_IFMT, kind);
        EXPECT_EQ(folder.entries(), before);
    }
}

TEST(WriteFileAtomically, AFailedSaveLeavesTheOldFileIntact) {
    TempFolder folder;
    folder.write("p.kav", "old content");
    {
        // The file is held only within this block; meanwhile both a save and a second hold are
        // refused.
        ExclusiveHolder holder(folder / "p.kav");
        EXPECT_FALSE(writeFileAtomically(folder / "p.kav", "new"));
        EXPECT_EQ(openHeldUserFile(folder / "p.kav"), -1);
    }
    EXPECT_EQ(folder.read("p.kav"), "old content");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"p.kav"});
    // A missing folder, a regular file used as a folder, and an empty path: the question and the
    // save must both say no.
    for (const std::string& path : {folder / "no/such/p.kav", folder / "p.kav/x", std::string()}) {
        EXPECT_FALSE(canWriteFileAtomically(path)) << path;
        EXPECT_FALSE(writeFileAtomically(path, "new")) << path;
    }
    // Once the holder is gone the same path can be written again, and merely asking leaves nothing
    // in the folder.
    EXPECT_TRUE(canWriteFileAtomically(folder / "p.kav"));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"p.kav"});
}

// The kernel's protected-symlinks rule, whether or not the machine has it on: in a sticky
// folder everyone may write, a link is followed only when it is ours or the folder owner's.
TEST(WriteFileAtomically, ALinkAnotherUserPlantedInASharedStickyFolderIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving links and folders to others needs root";
    constexpr uid_t other = 65534;
    // A refusal needs three things at once: the sticky bit, write permission for everyone, and a
    // link owned neither by the caller nor by the folder's owner. Each of the last four cases
    // takes away one of them and is followed.
    const struct {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool throughFolder;  // the link stands for a folder on the way, not for the file
        bool followed;
    } cases[] = {
        {"another user's link in a sticky world-writable folder", 01777, 0, other, false, false},
        {"the same, on the way to the file", 01777, 0, other, true, false},
        {"our own link there", 01777, 0, 0, false, true},
        {"the folder owner's link", 01777, other, other, false, true},
        {"sticky but not world-writable", 01775, 0, other, false, true},
        {"world-writable but not sticky", 0777, 0, other, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder shared;
        TempFolder elsewhere;
        elsewhere.write("real.kav", "old");
        // Through a folder, the link "d" stands for elsewhere and the path is d/real.kav;
        // otherwise the link out.kav points straight at the file.
        const std::string link = shared / (c.throughFolder ? "d" : "out.kav");
        const std::string path = c.throughFolder ? link + "/real.kav" : link;
        ASSERT_EQ(
            ::symlink(c.throughFolder ? elsewhere.path().c_str() : (elsewhere / "real.kav").c_str(),
                      link.c_str()),
            0);
        // lchown changes the link itself. chown would follow it and give away the target instead,
        // leaving the link ours.
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        ASSERT_EQ(::chown(shared.path().c_str(), c.folderOwner, 0), 0);
        ASSERT_EQ(::chmod(shared.path().c_str(), c.folderMode), 0);

        EXPECT_EQ(canWriteFileAtomically(path), c.followed);
        EXPECT_EQ(writeFileAtomically(path, "new"), c.followed);
        EXPECT_EQ(elsewhere.read("real.kav"), c.followed ? "new" : "old");
        const int held = createHeldUserFile(path);
        EXPECT_EQ(held >= 0, c.followed);
        // Closed before the next open, so that our own hold cannot be the reason for a refusal
        // there.
        if (held >= 0) ::close(held);
        const int continued = openHeldUserFile(path);
        EXPECT_EQ(continued >= 0, c.followed);
        if (continued >= 0) ::close(continued);
        // The answer names the link, not the path asked about: for d/real.kav it is the link "d".
        EXPECT_EQ(plantedLinkOn(path), c.followed ? "" : link);
        EXPECT_EQ(elsewhere.entries(), std::vector<std::string>{"real.kav"});
        EXPECT_EQ(shared.entries().size(), 1u);
    }
}

// The rule holds for the user who runs us, not only for root: a link is ours when it is the
// caller's.
TEST(WriteFileAtomically, TheCallerOfAnUnprivilegedRunFollowsOnlyItsOwnOrTheFolderOwnersLinks) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving links to others needs root";
    TempFolder shared;
    TempFolder elsewhere;
    ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
    // The unprivileged run has to be able to replace files here, so the target folder is open to
    // everyone. It has no sticky bit, which leaves the link's owner in the shared folder as the
    // deciding point.
    ASSERT_EQ(::chmod(elsewhere.path().c_str(), 0777), 0);
    const struct {
        const char* name;
        uid_t owner;
    } links[] = {{"root.kav", 0}, {"nobody.kav", 65534}, {"third.kav", 65533}};
    for (const auto& l : links) {
        elsewhere.write(l.name, "old");
        ASSERT_EQ(::symlink((elsewhere / l.name).c_str(), (shared / l.name).c_str()), 0);
        ASSERT_EQ(::lchown((shared / l.name).c_str(), l.owner, l.owner), 0);
    }
    const std::optional<std::string> written = kav::testing::runUnprivileged([&] {
        std::string result;
        // One character per link in table order, so the single comparison below tells which links
        // were followed.
        for (const auto& l : links) result += writeFileAtomically(shared / l.name, "x") ? '1' : '0';
        return result;
    });
    EXPECT_EQ(written, "110");  // the folder owner's, our own; not a third user's
    EXPECT_EQ(elsewhere.read("third.kav"), "old");
    EXPECT_EQ(elsewhere.read("nobody.kav"), "x");
}

// A process without a controlling terminal that opens a terminal without O_NOCTTY gets it as
// its controlling terminal: a sure sign the reader opened the device before refusing it.
TEST(ReadUserFile, ATerminalGivenAsTheFileIsNeverOpened) {
    // O_NOCTTY keeps the test process from taking the terminal as its own.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string terminal = ::ptsname(master);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status alone, because a failed expectation recorded in
    // its copy of the process would not reach the parent.
    if (child == 0) {
        ::setsid();  // a new session: no controlling terminal
        ParameterValues values;
        const bool refused =
            readParameterFile(terminal, values).outcome == ParameterFileOutcome::cannotOpen &&
            !readUserFile(terminal, 10);
        // /dev/tty can be opened only by a process that has a controlling terminal, and after
        // setsid the child has one only if a reader above opened the device.
        const bool controlling = ::open("/dev/tty", O_RDONLY | O_NOCTTY) >= 0;
        ::_exit(refused && !controlling ? 0 : controlling ? 2 : 1);
    }
    int status = 0;
    // Waited for before the master is closed, so that the terminal exists for as long as the child
    // tries to read it.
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
    // The limit cuts and does not refuse: 300 bytes under a limit of 200 give the first 200, and
    // under 1000 all 300.
    EXPECT_EQ(readUserFile(folder / "f", 200), std::string(200, 'a'));
    EXPECT_EQ(readUserFile(folder / "link", 1000), std::string(300, 'a'));
    EXPECT_EQ(readUserFile(folder / "fifo", 10), std::nullopt);
    EXPECT_EQ(readUserFile(folder.path(), 10), std::nullopt);
    {
        ExclusiveHolder holder(folder / "f");
        EXPECT_EQ(readUserFile(folder / "f", 10), std::nullopt);
    }
}

}  // namespace
}  // namespace kav::model

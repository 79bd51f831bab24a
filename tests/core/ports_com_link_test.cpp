#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "ports/com_assignment.h"
#include "ports/com_link.h"
#include "ports/com_map.h"
#include "support/as_other_user.h"
#include "support/temp_folder.h"

namespace kav::ports {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

class ComLinks : public ::testing::Test {
protected:
    std::string link(int n) const { return folder.path() + "/ports/com" + std::to_string(n); }
    // Only the COM links themselves: no temporary name may stay behind.
    std::size_t entriesInPorts() const {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path() + "/ports")) {
            ++count;
        }
        return count;
    }

    TempFolder folder;
};

TEST_F(ComLinks, AssignCreatesTheFolderThenReplacesTheLinkWithoutFollowingIt) {
    ASSERT_EQ(assignComPort(folder.path(), 3, "/dev/ttyUSB0"), ComLinkResult::done);
    EXPECT_EQ(fs::read_symlink(link(3)), "/dev/ttyUSB0");

    // The old link pointed at a file of ours: replacing the link must not write through it.
    folder.write("victim", "keep");
    fs::remove(link(3));
    fs::create_symlink(folder.path() + "/victim", link(3));
    ASSERT_EQ(assignComPort(folder.path(), 3, "/dev/serial/by-id/usb-X-if00-port0"),
              ComLinkResult::done);
    EXPECT_EQ(fs::read_symlink(link(3)), "/dev/serial/by-id/usb-X-if00-port0");
    EXPECT_EQ(folder.read("victim"), "keep");
    EXPECT_EQ(entriesInPorts(), 1u);

    ASSERT_EQ(unassignComPort(folder.path(), 3), ComLinkResult::done);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link(3))));
    EXPECT_EQ(unassignComPort(folder.path(), 3), ComLinkResult::done);
    EXPECT_EQ(folder.read("victim"), "keep");
    EXPECT_EQ(comMap(folder.path())[2].location.path, "/dev/ttyS2");
}

TEST_F(ComLinks, AnythingThatIsNotALinkIsLeftAlone) {
    fs::create_directories(folder.path() + "/ports/com3/inside");
    folder.write("ports/com4", "planted");
    ASSERT_EQ(::mkfifo(link(5).c_str(), 0600), 0);
    for (int n : {3, 4, 5}) {
        EXPECT_EQ(assignComPort(folder.path(), n, "/dev/ttyUSB0"), ComLinkResult::notALink) << n;
        EXPECT_EQ(unassignComPort(folder.path(), n), ComLinkResult::notALink) << n;
        EXPECT_FALSE(fs::is_symlink(link(n))) << n;
    }
    EXPECT_TRUE(fs::is_directory(link(3) + "/inside"));
    EXPECT_EQ(folder.read("ports/com4"), "planted");
    EXPECT_TRUE(fs::is_fifo(link(5)));
    EXPECT_EQ(entriesInPorts(), 3u);
    EXPECT_NE(comLinkMessage(ComLinkResult::notALink, folder.path(), 3).find(link(3)),
              std::string::npos);
}

TEST_F(ComLinks, RefusesBadArgumentsBeforeTouchingAnything) {
    EXPECT_EQ(assignComPort(folder.path(), 0, "/dev/ttyUSB0"), ComLinkResult::badNumber);
    EXPECT_EQ(assignComPort(folder.path(), 25, "/dev/ttyUSB0"), ComLinkResult::badNumber);
    EXPECT_EQ(assignComPort(folder.path(), 3, "ttyUSB0"), ComLinkResult::badTarget);
    EXPECT_EQ(assignComPort(folder.path(), 3, ""), ComLinkResult::badTarget);
    EXPECT_EQ(assignComPort("", 3, "/dev/ttyUSB0"), ComLinkResult::noFolder);
    EXPECT_EQ(assignComPort(folder.path() + "/absent", 3, "/dev/ttyUSB0"), ComLinkResult::noFolder);
    EXPECT_FALSE(fs::exists(folder.path() + "/ports"));
}

// Made as the package makes it, so every member of dialout may change the links, whatever
// the umask of whoever made it first.
TEST_F(ComLinks, ANewPortsFolderIsGroupWritableForDialout) {
    const mode_t oldMask = ::umask(022);
    const ComLinkResult result = assignComPort(folder.path(), 3, "/dev/ttyUSB0");
    ::umask(oldMask);
    ASSERT_EQ(result, ComLinkResult::done);
    struct stat st {};
    ASSERT_EQ(::stat((folder.path() + "/ports").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 02775u);
    const struct group* dialout = ::getgrnam("dialout");
    if (dialout && ::geteuid() == 0) {
        EXPECT_EQ(st.st_gid, dialout->gr_gid);
    }
}

// A ports folder that is a link is not followed, and the message says that it is a link
// rather than that the shared folder is missing.
TEST_F(ComLinks, APortsFolderThatIsALinkIsRefusedAsSuch) {
    TempFolder elsewhere;
    fs::create_symlink(elsewhere.path(), folder.path() + "/ports");
    fs::create_symlink("/dev/ttyUSB1", elsewhere.path() + "/com2");
    EXPECT_EQ(assignComPort(folder.path(), 3, "/dev/ttyUSB0"), ComLinkResult::folderIsLink);
    EXPECT_EQ(unassignComPort(folder.path(), 2), ComLinkResult::folderIsLink);
    EXPECT_EQ(elsewhere.entries(), std::vector<std::string>{"com2"});
    EXPECT_EQ(comLinkMessage(ComLinkResult::folderIsLink, folder.path(), 3),
              folder.path() + "/ports はﾘﾝｸのため使いません。");
}

TEST_F(ComLinks, AUserWhoMayNotWriteIsToldTheFolderAndTheGroup) {
    fs::create_directory(folder.path() + "/ports");
    fs::create_symlink("/dev/ttyUSB1", link(2));
    fs::permissions(folder.path(), fs::perms(0755));
    fs::permissions(folder.path() + "/ports", fs::perms(0755));
    const auto result = testing::runUnprivileged([&] {
        const ComLinkResult assign = assignComPort(folder.path(), 2, "/dev/ttyUSB0");
        const ComLinkResult unassign = unassignComPort(folder.path(), 2);
        return std::string(assign == ComLinkResult::notWritable ? "A" : "a") +
               (unassign == ComLinkResult::notWritable ? "U" : "u") +
               (comLinksChangeable(folder.path()) == ComLinkResult::notWritable ? "M" : "m");
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, "AUM");
    EXPECT_EQ(comLinksChangeable(folder.path()), ComLinkResult::done);  // the owner may
    EXPECT_EQ(comLinksChangeable(folder.path() + "/absent"), ComLinkResult::noFolder);
    EXPECT_EQ(fs::read_symlink(link(2)), "/dev/ttyUSB1");
    const std::string message = comLinkMessage(ComLinkResult::notWritable, folder.path(), 2);
    EXPECT_NE(message.find(folder.path() + "/ports"), std::string::npos) << message;
    EXPECT_NE(message.find("dialout"), std::string::npos) << message;
}

}  // namespace
}  // namespace kav::ports

namespace kav::ports {
namespace {

TEST_F(ComLinks, ChosenDevicesBecomeChangesOnlyWhereTheyDiffer) {
    ASSERT_EQ(assignComPort(folder.path(), 2, "/dev/ttyUSB0"), ComLinkResult::done);
    ASSERT_EQ(assignComPort(folder.path(), 3, "/dev/ttyUSB1"), ComLinkResult::done);
    const std::vector<ComMapEntry> map = comMap(folder.path());
    EXPECT_EQ(currentChoice(map[1]), "/dev/ttyUSB0");
    EXPECT_EQ(currentChoice(map[0]), "");

    std::vector<std::string> chosen;
    for (const ComMapEntry& e : map) chosen.push_back(currentChoice(e));
    EXPECT_TRUE(changesBetween(map, chosen).empty());
    chosen[0] = "/dev/ttyACM0";  // COM1 newly linked
    chosen[1] = "";              // COM2 back to /dev/ttyS1
    const std::vector<ComChange> changes = changesBetween(map, chosen);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].comNumber, 1);
    EXPECT_EQ(changes[1].comNumber, 2);

    folder.write("ports/com1", "planted");
    const std::vector<std::string> refused = applyComChanges(folder.path(), changes);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("com1"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link(2))));
    EXPECT_EQ(fs::read_symlink(link(3)), "/dev/ttyUSB1");
}

}  // namespace
}  // namespace kav::ports

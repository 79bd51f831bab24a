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

// Each test gets its own folder, without a ports subfolder until the test or the code under test
// makes one.
class ComLinks : public ::testing::Test {
protected:
    std::string link(int n) const { return folder.path() + "/ports/com" + std::to_string(n); }
    // Only the COM links themselves: no temporary name may stay behind.
    std::size_t entriesInPorts() const {
        // Counts by iterating because a leftover of another name would not show up when only the
        // expected links are looked at.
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
    // read_symlink returns the stored target text without resolving it, so the check holds on
    // machines without this adapter.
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
    // symlink_status looks at the link itself. Plain exists follows it and would report a dangling
    // link as absent even though it is still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link(3))));
    // Removing a link that is already gone counts as done, so unassigning can be repeated.
    EXPECT_EQ(unassignComPort(folder.path(), 3), ComLinkResult::done);
    EXPECT_EQ(folder.read("victim"), "keep");
    // Index 2 is COM3. With no link it falls back to the built-in port one number lower,
    // /dev/ttyS2.
    EXPECT_EQ(comMap(folder.path())[2].location.path, "/dev/ttyS2");
}

// A directory with content, a regular file and a FIFO take the places of three links. Both
// operations must refuse with notALink and leave type and content as they were.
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

// Numbers 0 and 25 lie outside the range, and a target must be an absolute path. An empty or
// absent data folder is refused, not created. The last check shows that no refused call made the
// ports folder as a side effect.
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
    // Mode 0755 lets another user enter and read both folders but not write, so the refusal comes
    // from the missing write right and not from an unreachable path.
    fs::permissions(folder.path(), fs::perms(0755));
    fs::permissions(folder.path() + "/ports", fs::perms(0755));
    // The unprivileged run hands back a string, so each of the three results is coded as one
    // letter, upper case for notWritable. A text such as AuM shows at once which call went wrong.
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

// An entry without a link has the empty string as its choice, so an untouched list equals the map
// and gives no changes. Clearing a choice asks for the link to be removed.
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

    // A plain file put in the way of COM1 after the changes were worked out makes that one change
    // fail.
    folder.write("ports/com1", "planted");
    const std::vector<std::string> refused = applyComChanges(folder.path(), changes);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("com1"), std::string::npos);
    // The refusal for COM1 does not stop the rest: COM2 is still unlinked, and COM3, which was not
    // among the changes, keeps its device.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link(2))));
    EXPECT_EQ(fs::read_symlink(link(3)), "/dev/ttyUSB1");
}

}  // namespace
}  // namespace kav::ports

#include <fcntl.h>
#include <unistd.h>

#include "link/port_location.h"
#include "link/port_texts.h"
#include "netline/line_port.h"

namespace kav::ports {
namespace {

link::NetAddress net(const std::string& url) { return *link::parseNetAddress(url).address; }

// The network line lives beside the links as ports/comN.net: written whole and renamed over the
// old one, so a reader holding the old entry still reads all of it; the link it supersedes goes.
TEST_F(ComLinks, ANetworkLineReplacesTheEntryWholeAndSupersedesTheLink) {
    ASSERT_EQ(assignComPort(folder.path(), 5, "/dev/ttyUSB0"), ComLinkResult::done);
    ASSERT_EQ(assignComNetwork(folder.path(), 5, net("rfc2217://127.0.0.1:7000")),
              ComLinkResult::done);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link(5))));
    EXPECT_EQ(folder.read("ports/com5.net"), "rfc2217://127.0.0.1:7000\n");

    const int before = ::open((link(5) + ".net").c_str(), O_RDONLY);
    ASSERT_GE(before, 0);
    ASSERT_EQ(assignComNetwork(folder.path(), 5, net("tcp://[::1]:7001")), ComLinkResult::done);
    char old[64] = {};
    EXPECT_EQ(::read(before, old, sizeof old - 1), 25);
    EXPECT_STREQ(old, "rfc2217://127.0.0.1:7000\n");
    ::close(before);
    EXPECT_EQ(folder.read("ports/com5.net"), "tcp://[::1]:7001\n");
    EXPECT_EQ(entriesInPorts(), 1u);

    const link::PortLocation location = link::locateComPort(5, folder.path());
    EXPECT_TRUE(location.viaNetwork());
    EXPECT_EQ(location.path, "tcp://[::1]:7001");
    EXPECT_EQ(location.device(), "tcp://[::1]:7001");
    EXPECT_TRUE(link::lineFixedByServer(location));
    EXPECT_EQ(link::probePort(location.path), link::PortPresence::network);
    EXPECT_EQ(currentChoice(comMap(folder.path())[4]), "tcp://[::1]:7001");

    // A device chosen again takes the COM number back from the network line; unassigning
    // removes whichever is there.
    ASSERT_EQ(assignComPort(folder.path(), 5, "/dev/ttyUSB1"), ComLinkResult::done);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link(5) + ".net")));
    EXPECT_EQ(link::locateComPort(5, folder.path()).device(), "/dev/ttyUSB1");
    ASSERT_EQ(assignComNetwork(folder.path(), 5, net("tcp://host-a:4001")), ComLinkResult::done);
    ASSERT_EQ(unassignComPort(folder.path(), 5), ComLinkResult::done);
    EXPECT_EQ(entriesInPorts(), 0u);
    EXPECT_EQ(link::locateComPort(5, folder.path()).path, "/dev/ttyS4");
}

// A link planted where the network entry lives is never followed: writing is refused, the
// file it points at is untouched, and the COM number opens nothing, also when the link leads
// to a terminal.
TEST_F(ComLinks, ALinkPlantedAsTheNetworkEntryIsRefusedAndNeverFollowed) {
    folder.write("victim", "keep");
    fs::create_directory(folder.path() + "/ports");
    fs::create_symlink(folder.path() + "/victim", link(6) + ".net");
    fs::create_symlink("/dev/tty", link(7) + ".net");

    EXPECT_EQ(assignComNetwork(folder.path(), 6, net("tcp://127.0.0.1:7000")),
              ComLinkResult::entryNotAFile);
    EXPECT_EQ(folder.read("victim"), "keep");
    EXPECT_TRUE(fs::is_symlink(link(6) + ".net"));
    EXPECT_EQ(comLinkMessage(ComLinkResult::entryNotAFile, folder.path(), 6),
              link(6) + ".net は通常のﾌｧｲﾙではないため変更しません。");

    for (int n : {6, 7}) {
        SCOPED_TRACE(n);
        const link::PortLocation location = link::locateComPort(n, folder.path());
        EXPECT_TRUE(location.viaNetwork());
        EXPECT_EQ(location.path, "");
        netline::LinePort port;
        model::CommSettings settings;
        settings.port = n;
        EXPECT_EQ(port.openPort(settings, folder.path()).result, link::PortOpenResult::badAddress);
        EXPECT_FALSE(port.isOpen());
        EXPECT_NE(link::portHelpText(link::PortOpenResult::badAddress, location)
                      .find(link(n) + ".net は通常のﾌｧｲﾙではないため使いません。"),
                  std::string::npos);
    }
    // Unassigning removes the planted link itself, never what it points at.
    EXPECT_EQ(unassignComPort(folder.path(), 6), ComLinkResult::done);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link(6) + ".net")));
    EXPECT_EQ(folder.read("victim"), "keep");

    fs::create_directory(link(8) + ".net");
    EXPECT_EQ(unassignComPort(folder.path(), 8), ComLinkResult::entryNotAFile);
    EXPECT_TRUE(fs::is_directory(link(8) + ".net"));
}

TEST_F(ComLinks, ANetworkChoiceIsWrittenAsItsEntry) {
    const std::vector<ComMapEntry> map = comMap(folder.path());
    std::vector<std::string> chosen(map.size());
    chosen[1] = "rfc2217://127.0.0.1:7000";
    const std::vector<ComChange> changes = changesBetween(map, chosen);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(applyComChanges(folder.path(), changes).empty());
    EXPECT_EQ(currentChoice(comMap(folder.path())[1]), "rfc2217://127.0.0.1:7000");
    EXPECT_TRUE(changesBetween(comMap(folder.path()), chosen).empty());
}

// What the window and kavctl both apply before they write anything.
TEST_F(ComLinks, EachChoiceIsCheckedBeforeItIsWritten) {
    using V = TargetCheck::Verdict;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string pty = ::ptsname(master);
    ASSERT_EQ(assignComPort(folder.path(), 2, pty), ComLinkResult::done);
    const std::vector<ComMapEntry> map = comMap(folder.path());
    const struct {
        std::string choice;
        V verdict;
        std::string window;  // what the window says
    } cases[] = {
        {"", V::fine, ""},
        {"rfc2217://127.0.0.1:7000", V::fine, ""},
        {"tcp://[::1]:4001", V::fine, ""},
        {"tcp://127.0.0.1:0", V::refused,
         "tcp://127.0.0.1:0: ﾎﾟｰﾄ番号 0 は 1 から 65535 の範囲にありません。"},
        {"telnet://127.0.0.1:23", V::refused,
         "telnet://127.0.0.1:23: \"telnet\" は使えない種類の回線です (rfc2217:// と tcp:// のみ)。"},
        {folder.path(), V::refused, folder.path() + " はﾌｫﾙﾀﾞです。ｼﾘｱﾙﾎﾟｰﾄではありません。"},
        {"/dev/null", V::refused, "/dev/null はｼﾘｱﾙﾎﾟｰﾄではありません。"},
        {"/dev/serial/by-id/usb-absent", V::warned,
         "/dev/serial/by-id/usb-absent はまだありません。接続すると COM4 はそのﾃﾞﾊﾞｲｽを使います。"},
        {pty, V::warned, pty + " は COM2 にも割り当てられています。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        const TargetCheck check = checkComChoice(c.choice, 4, map);
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(targetCheckMessage(check, c.choice, 4), c.window);
        EXPECT_EQ(check.text.empty(), c.verdict == V::fine);
    }
    // The COM number a device is already behind is not a warning against itself.
    EXPECT_EQ(checkComChoice(pty, 2, map).verdict, V::fine);
    ::close(master);
}

// What was typed as a network line is refused as a network line when it does not parse, never
// taken for a device path that is not there yet; a device path picked from a list still is.
TEST_F(ComLinks, AChoiceTypedAsANetworkLineIsCheckedAsOne) {
    const std::vector<ComMapEntry> map = comMap(folder.path());
    const ChangesReview review = reviewComChanges(
        {{3, "server:4001", true}, {4, "tcp://127.0.0.1:4001", true}, {5, "server:4001", false}},
        map);
    ASSERT_EQ(review.refused.size(), 1u);
    EXPECT_EQ(review.refused[0].rfind("COM3: server:4001: ", 0), 0u) << review.refused[0];
    EXPECT_EQ(checkNetworkChoice("server:4001").finding, TargetCheck::Finding::badAddress);
    ASSERT_EQ(review.warned.size(), 1u);
    EXPECT_EQ(review.warned[0].rfind("COM5: ", 0), 0u) << review.warned[0];
}

}  // namespace
}  // namespace kav::ports

/*
 * Tests the serial port layer by itself: mapping COM numbers to devices, line settings, refusals,
 * message texts, exchanges, and losing and reopening a line. A Pty gives most tests a terminal
 * whose slave side is opened by the port while the test reads, writes or hangs up on the master
 * side. COM numbers are led to such a slave by symlinks in a temporary ports folder. Several tests
 * keep a second descriptor on the slave to watch the exclusive flag or the line settings, which
 * belong to the device and not to one descriptor.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/model_temp_folder.h"
#include "link/line_settings.h"
#include "link/port_location.h"
#include "link/port_texts.h"
#include "link/serial_port.h"
#include "support/as_other_user.h"

namespace kav::link {
namespace {

using model::ParityCode;
using model::testing::TempFolder;

// A pseudo-terminal pair; the test plays the regulator on the master side.
class Pty {
public:
    // Failure is reported with ADD_FAILURE because the ASSERT macros cannot be used in a
    // constructor. The path then stays empty, and opens in the test fail after it.
    Pty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            ADD_FAILURE() << "no pty";
            return;
        }
        // ptsname may return a static buffer that the next call overwrites, so the name is copied
        // into the string at once.
        slavePath_ = ptsname(master_);
        // On Linux these calls on the master act on the slave's line settings. Raw mode keeps the
        // terminal from echoing or translating CR and LF before a port has set the line itself.
        termios raw{};
        tcgetattr(master_, &raw);
        cfmakeraw(&raw);
        tcsetattr(master_, TCSANOW, &raw);
    }
    // A copy would close the same descriptor twice.
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    ~Pty() { closeMaster(); }

    const std::string& slavePath() const { return slavePath_; }
    // Closing the master hangs up the slave, which is how the tests unplug a device. Setting -1
    // makes a second call, such as the one from the destructor, do nothing.
    void closeMaster() {
        if (master_ >= 0) close(master_);
        master_ = -1;
    }
    void send(const std::string& bytes) const {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What arrived on the master: reads until `count` bytes or a quiet second.
    std::string take(std::size_t count) const {
        std::string got;
        while (got.size() < count) {
            pollfd p{master_, POLLIN, 0};
            // The second applies to one wait, not to the whole call: bytes that keep trickling in
            // extend it.
            if (poll(&p, 1, 1000) <= 0) break;
            char chunk[256];
            const ssize_t n = read(master_, chunk, sizeof chunk);
            if (n <= 0) break;
            // Up to 256 bytes are taken at a time, so the result can be longer than count.
            // Comparing it with a whole frame therefore also catches extra bytes that arrived
            // together with it.
            got.append(chunk, static_cast<std::size_t>(n));
        }
        return got;
    }

private:
    int master_ = -1;
    std::string slavePath_;
};

// Changes the timeout alone; the other fields keep their defaults, among them the 9600 baud that
// the restore test expects to see.
model::CommSettings settingsWith(int timeoutMs = 50) {
    model::CommSettings settings;
    settings.timeoutMs = timeoutMs;
    return settings;
}

// The target need not exist, which the dangling-link case uses. The link itself must not exist
// yet, as create_symlink throws then.
void mapPort(const TempFolder& folder, int com, const std::string& device) {
    std::filesystem::create_directories(folder / "ports");
    std::filesystem::create_symlink(device, folder / ("ports/com" + std::to_string(com)));
}

// Asks the device through a descriptor of its own. If the open fails, flag stays -1 and the answer
// is false. Linux lets only a privileged process open a terminal held exclusively, so a true
// answer needs such a process.
bool exclusiveFlag(const std::string& device) {
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    int flag = -1;
    if (fd >= 0) {
        ioctl(fd, TIOCGEXCL, &flag);
        close(fd);
    }
    return flag == 1;
}

TEST(SerialPortSettings, DevicePathComesFromTheMappingLinkElseTheNumberedSerialDevice) {
    struct Case {
        int com;
        bool mapped;
        const char* path;
    };
    // COM numbers start at 1 and ttyS devices at 0, so 15 without a link is ttyS14. Whether a link
    // exists is passed in, and the /srv/kav folder need not be there.
    const Case cases[] = {
        {3, true, "/srv/kav/ports/com3"}, {24, true, "/srv/kav/ports/com24"},
        {3, false, "/dev/ttyS2"},         {15, false, "/dev/ttyS14"},
        {1, false, "/dev/ttyS0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(devicePathFor(c.com, "/srv/kav", c.mapped), c.path);
    }
}

TEST(SerialPortSettings, LineSettingsFollowTheCodes) {
    struct Case {
        int baud, parity, stopBits;
        speed_t speed;
        tcflag_t parityBits;
        bool twoStops;
    };
    // The last two rows hold codes outside the known ones: parity 0 and 7 both end up as odd, and
    // 0 stop bits as two.
    const Case cases[] = {
        {9600, ParityCode::even, 1, B9600, PARENB, false},
        {19200, ParityCode::none, 1, B19200, 0, false},
        {9600, ParityCode::odd, 2, B9600, PARENB | PARODD, true},
        {9600, 0, 0, B9600, PARENB | PARODD, true},
        {19200, 7, 1, B19200, PARENB | PARODD, false},
    };
    for (const Case& c : cases) {
        termios line{};
        // Starts from the opposite of what is wanted: translation, flow control, echo and 8 data
        // bits are on, and so are PARODD and CSTOPB. A setting that is merely added without
        // clearing the old bits fails in the rows that do not want it.
        line.c_iflag = ICRNL | IXON | IXOFF | ISTRIP;
        line.c_oflag = OPOST;
        line.c_lflag = ECHO | ICANON | ISIG;
        line.c_cflag = CS8 | CRTSCTS | PARODD | CSTOPB | HUPCL;
        model::CommSettings settings;
        settings.baudRate = c.baud;
        settings.parity = c.parity;
        settings.stopBits = c.stopBits;
        ASSERT_TRUE(applyLineSettings(line, settings));
        EXPECT_EQ(cfgetispeed(&line), c.speed);
        EXPECT_EQ(cfgetospeed(&line), c.speed);
        EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS7));
        EXPECT_EQ(line.c_cflag & (PARENB | PARODD), c.parityBits) << c.parity;
        EXPECT_EQ((line.c_cflag & CSTOPB) != 0, c.twoStops) << c.stopBits;
        EXPECT_EQ(line.c_cflag & CRTSCTS, 0u);
        EXPECT_NE(line.c_cflag & HUPCL, 0u);  // left as the device had it
        EXPECT_EQ(line.c_iflag & (ICRNL | IXON | IXOFF | ISTRIP), 0u);
        // Parity checking on input goes with the parity bit: off for ParityCode::none, on for the
        // others.
        EXPECT_EQ((line.c_iflag & INPCK) != 0, c.parityBits != 0) << c.parity;
        EXPECT_EQ(line.c_oflag & OPOST, 0u);
        EXPECT_EQ(line.c_lflag & (ECHO | ICANON | ISIG), 0u);
    }
    termios line{};
    model::CommSettings odd;
    // A speed other than the two in the table is refused with false rather than replaced by a
    // default.
    odd.baudRate = 4800;
    EXPECT_FALSE(applyLineSettings(line, odd));
}

TEST(SerialPortSettings, ReadTimeoutIsFiftyHundredOrTwoHundred) {
    // 50 and 100 are kept, and the other values tried, zero and negative included, become 200.
    const int cases[][2] = {{50, 50}, {100, 100}, {200, 200}, {150, 200}, {0, 200}, {-50, 200}};
    for (const auto& c : cases) EXPECT_EQ(readTimeoutFor(c[0]), c[1]) << c[0];
}

TEST(SerialPortOpen, GoesThroughTheMappingLinkOfTheComNumber) {
    Pty pty;
    TempFolder folder;
    mapPort(folder, 15, pty.slavePath());
    mapPort(folder, 1, pty.slavePath());
    struct Case {
        int port, plus12;
        int com;
    };
    // The first row is 3 + 12 = 15, the second 13 - 12 = 1.
    const Case cases[] = {{3, 1, 15}, {13, 0, 1}};  // 13 is taken as port 1
    for (const Case& c : cases) {
        model::CommSettings settings = settingsWith();
        settings.port = c.port;
        settings.portPlus12 = c.plus12;
        // Both COM numbers lead to the same pty, so the second round can open it only if the port
        // of the first released it when it was destroyed.
        SerialPort port;
        const ComOpenResult open = port.openPort(settings, folder.path());
        ASSERT_EQ(open.result, PortOpenResult::opened) << c.port;
        EXPECT_EQ(open.comNumber, c.com);
        // The literal is cut after each hex escape because an escape takes in as many hex digits
        // as follow: \x03DB would be read as one character.
        const std::string frame =
            "\x02"
            "011R01100\x03"
            "DB\r";
        // 14 bytes: STX, nine characters, ETX, two checksum digits and CR.
        EXPECT_TRUE(port.sendFrame(reinterpret_cast<const std::uint8_t*>(frame.data()), 14));
        EXPECT_EQ(pty.take(14), frame);
    }
}

TEST(SerialPortOpen, AnythingButATerminalIsRefusedWithItsReason) {
    TempFolder folder;
    folder.write("plain", "not a port");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    // In the last row a plain file stands where a folder is needed. The system reports that with
    // another error than an absent name, yet both count as missing.
    const std::pair<std::string, PortOpenResult> cases[] = {
        {folder / "plain", PortOpenResult::notSerialDevice},
        {folder / "fifo", PortOpenResult::notSerialDevice},
        {"/dev/null", PortOpenResult::notSerialDevice},  // a character device, but no terminal
        {folder.path(), PortOpenResult::notSerialDevice},
        {folder / "absent", PortOpenResult::missing},
        {folder / "plain/below", PortOpenResult::missing},
    };
    for (const auto& [path, reason] : cases) {
        SerialPort port;
        EXPECT_EQ(port.openDevice(path, settingsWith()), reason) << path;
        EXPECT_FALSE(port.isOpen());
    }
    // A mapping link to something that is not a terminal is refused the same way; a dangling
    // one leads nowhere.
    mapPort(folder, 2, folder / "plain");
    mapPort(folder, 3, folder / "gone");
    for (const auto& [com, reason] :
         {std::pair{2, PortOpenResult::notSerialDevice}, std::pair{3, PortOpenResult::missing}}) {
        model::CommSettings settings = settingsWith();
        settings.port = com;
        SerialPort port;
        EXPECT_EQ(port.openPort(settings, folder.path()).result, reason) << com;
    }
}

TEST(SerialPortOpen, ASecondOpenIsRefusedWhileTheFirstHoldsThePort) {
    Pty pty;
    SerialPort first, second;
    ASSERT_EQ(first.openDevice(pty.slavePath(), settingsWith()), PortOpenResult::opened);
    EXPECT_EQ(second.openDevice(pty.slavePath(), settingsWith()), PortOpenResult::inUse);
    EXPECT_TRUE(first.isOpen());
    EXPECT_FALSE(second.isOpen());
    // Checked after the refused open, so this also shows that the failed attempt did not clear the
    // holder's flag.
    EXPECT_TRUE(exclusiveFlag(pty.slavePath()));

    // The exclusive flag would outlive the close while the device stays open elsewhere.
    EXPECT_TRUE(first.closePort());
    EXPECT_FALSE(exclusiveFlag(pty.slavePath()));
    EXPECT_EQ(second.openDevice(pty.slavePath(), settingsWith()), PortOpenResult::opened);
}

// Another program holding the port with TIOCEXCL keeps it, even from root (who passes the
// flag itself), and its flag stays set.
TEST(SerialPortOpen, APortHeldExclusivelyByAnotherProgramIsRefusedEvenToRoot) {
    Pty pty;
    // Plays the other program. O_NOCTTY keeps the pty from becoming the controlling terminal of
    // the test process.
    const int other = open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(ioctl(other, TIOCEXCL), 0);
    SerialPort port;
    EXPECT_EQ(port.openDevice(pty.slavePath(), settingsWith()), PortOpenResult::inUse);
    EXPECT_FALSE(port.isOpen());
    int flag = 0;
    ASSERT_EQ(ioctl(other, TIOCGEXCL, &flag), 0);
    EXPECT_EQ(flag, 1);

    // The other descriptor stays open and drops just the flag. The open then succeeds, so it was
    // the flag that caused the refusal, not the mere presence of another user.
    ASSERT_EQ(ioctl(other, TIOCNXCL), 0);
    EXPECT_EQ(port.openDevice(pty.slavePath(), settingsWith()), PortOpenResult::opened);
    close(other);
}

// The line is left as it was found: a port aimed at a console or another program's terminal
// must not stay raw after the tool let go of it.
TEST(SerialPortOpen, TheLineSettingsFoundAtOpenAreRestoredAtClose) {
    Pty pty;
    // A second view of the same line: settings belong to the terminal, so this descriptor sees
    // what the port changes and what it puts back.
    const int other = open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(other, &before), 0);
    // Turns on flags that the port switches off and picks 38400, a speed the port does not use, so
    // that settings left behind at close cannot look like restored ones.
    before.c_lflag |= ICANON | ECHO | ISIG;
    before.c_iflag |= ICRNL | IXON;
    cfsetispeed(&before, B38400);
    cfsetospeed(&before, B38400);
    ASSERT_EQ(tcsetattr(other, TCSANOW, &before), 0);
    // Read back because tcsetattr reports success even if it could apply just a part; the
    // comparison at the end needs what the line really holds.
    ASSERT_EQ(tcgetattr(other, &before), 0);

    SerialPort port;
    ASSERT_EQ(port.openDevice(pty.slavePath(), settingsWith()), PortOpenResult::opened);
    termios during{};
    ASSERT_EQ(tcgetattr(other, &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(cfgetospeed(&during), B9600);

    EXPECT_TRUE(port.closePort());
    termios after{};
    ASSERT_EQ(tcgetattr(other, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(cfgetospeed(&after), B38400);
    close(other);
}

TEST(SerialPortOpen, AUserOutsideTheTerminalsGroupIsRefusedForLackOfPermission) {
    Pty pty;
    ASSERT_EQ(chmod(pty.slavePath().c_str(), 0), 0);  // only root may open it now
    // Root passes file modes, so the open has to run as another user. Both results come back in
    // one string as numbers, the open first and the probe second, and the two must agree on the
    // reason.
    const auto seen = testing::runUnprivileged([&] {
        SerialPort port;
        const PortOpenResult result = port.openDevice(pty.slavePath(), settingsWith());
        return std::to_string(static_cast<int>(result)) + " " +
               std::to_string(static_cast<int>(probePort(pty.slavePath())));
    });
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, std::to_string(static_cast<int>(PortOpenResult::permissionRefused)) + " " +
                         std::to_string(static_cast<int>(PortPresence::permissionRefused)));
}

TEST(SerialPortOpen, AnUnsupportedSpeedFailsTheSetupAndReleasesThePort) {
    Pty pty;
    model::CommSettings settings = settingsWith();
    settings.baudRate = 4800;
    SerialPort port;
    // The device itself can be opened; it is the line setup that fails on 4800. By then the port
    // is already held, so the failure path has to let go of it, which the next checks and the
    // second open confirm.
    EXPECT_EQ(port.openDevice(pty.slavePath(), settings), PortOpenResult::setupFailed);
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(exclusiveFlag(pty.slavePath()));
    EXPECT_EQ(port.openDevice(pty.slavePath(), settingsWith()), PortOpenResult::opened);
}

TEST(SerialPortLocation, ComNumbersLeadThroughTheirLinkElseToTheNumberedDevice) {
    TempFolder folder;
    // The adapter need not exist, because the location is worked out from the text of the link.
    mapPort(folder, 3, "/dev/ttyUSB0");
    const PortLocation mapped = locateComPort(3, folder.path());
    EXPECT_EQ(mapped.name, "COM3");
    EXPECT_EQ(mapped.path, folder / "ports/com3");
    EXPECT_EQ(mapped.linkTarget, "/dev/ttyUSB0");
    EXPECT_EQ(mapped.device(), "/dev/ttyUSB0");
    EXPECT_TRUE(mapped.viaLink());

    const PortLocation plain = locateComPort(15, folder.path());
    EXPECT_EQ(plain.path, "/dev/ttyS14");
    // The place of the link is given even when no link is there, since the help text names it as
    // the spot to create one.
    EXPECT_EQ(plain.mappingLink, folder / "ports/com15");
    EXPECT_FALSE(plain.viaLink());

    // Without a folder there is no place for a link, so the numbered device is what remains.
    const PortLocation noFolder = locateComPort(1, "");
    EXPECT_EQ(noFolder.path, "/dev/ttyS0");
    EXPECT_TRUE(noFolder.mappingLink.empty());
}

TEST(SerialPortLocation, PresenceIsToldWithoutOpening) {
    Pty pty;
    TempFolder folder;
    folder.write("plain", "x");
    struct stat st {};
    // The major and minor numbers of the pty name its folder in the imitation sysfs built below,
    // laid out as sys/dev/char/major:minor.
    ASSERT_EQ(stat(pty.slavePath().c_str(), &st), 0);
    // A serial driver's name without its chip says type 0 in sysfs.
    const std::string typeFolder = folder / ("sys/dev/char/" + std::to_string(major(st.st_rdev)) +
                                             ":" + std::to_string(minor(st.st_rdev)));
    std::filesystem::create_directories(typeFolder);
    // The same pty changes from present to missing by its type code alone: 0 means no chip behind
    // the name, 4 means there is one. A device without the attribute counts as present.
    const struct {
        std::string path;
        std::string typeCode;  // empty: no type attribute
        PortPresence presence;
    } cases[] = {
        {pty.slavePath(), "", PortPresence::present},
        {pty.slavePath(), "4\n", PortPresence::present},
        {pty.slavePath(), "0\n", PortPresence::missing},
        {folder / "absent", "", PortPresence::missing},
        {folder / "plain", "", PortPresence::notSerialDevice},
    };
    for (const auto& c : cases) {
        // Clears what the row before left; removing an absent file is no error. The temporary
        // stream on the next line is closed at the end of its statement, so the code is on disk
        // before the probe reads it.
        std::filesystem::remove(typeFolder + "/type");
        if (!c.typeCode.empty()) std::ofstream(typeFolder + "/type") << c.typeCode;
        EXPECT_EQ(probePort(c.path, folder / "sys"), c.presence) << c.path << " " << c.typeCode;
    }
}

TEST(SerialPortTexts, EachResultHasItsMessageAndUnusablePortsSayWhy) {
    // The three locations differ in how they were reached: a COM number without a link, one
    // through its link, and a device given by path. The first has no link target; the second has
    // the link itself as its path.
    PortLocation ttyS{"COM3", "/dev/ttyS2", "", "/var/lib/kavtool/ports/com3", ""};
    PortLocation linked{"COM15", "/var/lib/kavtool/ports/com15", "/dev/ttyUSB0",
                        "/var/lib/kavtool/ports/com15", ""};
    PortLocation device = locateDevice("/dev/ttyACM0");
    // The help follows both result and location. A missing COM device comes with advice to create
    // a link, a missing named device does not, and opened or failed setups have no help at all.
    // The rows refer to the locations above, which must outlive the table.
    const struct {
        PortOpenResult result;
        const PortLocation& location;
        std::string message;
        std::string help;
    } cases[] = {
        {PortOpenResult::opened, ttyS, "", ""},
        {PortOpenResult::missing, ttyS, "ポートが利用できません",
         "COM3 → /dev/ttyS2\nﾃﾞﾊﾞｲｽが見つかりません。\n別のﾃﾞﾊﾞｲｽ (例: /dev/ttyUSB0) を使うときは "
         "/var/lib/kavtool/ports/com3 にﾘﾝｸを作成してください。"},
        {PortOpenResult::notSerialDevice, linked, "ポートが利用できません",
         "COM15 → /dev/ttyUSB0 (/var/lib/kavtool/ports/com15)\nｼﾘｱﾙﾎﾟｰﾄではありません。\n"
         "ﾘﾝｸ /var/lib/kavtool/ports/com15 の行き先を確認してください。"},
        {PortOpenResult::permissionRefused, ttyS, "ポートが利用できません",
         "COM3 → /dev/ttyS2\nｱｸｾｽ権がありません。\nﾕｰｻﾞｰを dialout ｸﾞﾙｰﾌﾟに加え (sudo usermod "
         "-aG dialout $USER)、ﾛｸﾞｲﾝし直してください。"},
        {PortOpenResult::inUse, device, "ポートが利用できません",
         "/dev/"
         "ttyACM0\n他のﾌﾟﾛｸﾞﾗﾑが使用中です。\nそのﾌﾟﾛｸﾞﾗﾑを終了してから、もう一度実行してください"
         "。"},
        {PortOpenResult::missing, device, "ポートが利用できません",
         "/dev/ttyACM0\nﾃﾞﾊﾞｲｽが見つかりません。"},
        {PortOpenResult::stateFailed, ttyS, "SYS ERR: GetCommState failed", ""},
        {PortOpenResult::setupFailed, ttyS, "SYS ERR: Port setup failed", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        EXPECT_EQ(portOpenMessageText(c.result), c.message);
        EXPECT_EQ(portHelpText(c.result, c.location), c.help);
    }
    EXPECT_EQ(portTooltipText(ttyS, PortPresence::missing),
              "COM3 → /dev/ttyS2\nﾃﾞﾊﾞｲｽがありません");
    // When a link is in use, its own path is added in brackets after the device it leads to.
    EXPECT_EQ(portTooltipText(linked, PortPresence::present),
              "COM15 → /dev/ttyUSB0 (/var/lib/kavtool/ports/com15)\nﾃﾞﾊﾞｲｽがあります");
    EXPECT_EQ(portTooltipText(ttyS, PortPresence::permissionRefused),
              "COM3 → /dev/ttyS2\nｱｸｾｽ権がありません (dialout ｸﾞﾙｰﾌﾟ)");
}

TEST(SerialPortOpen, ClosingIsSafeWhenNotOpen) {
    SerialPort port;
    // False tells that there was nothing to close; the object stays usable, and send and receive
    // fail without touching the buffer's owner.
    EXPECT_FALSE(port.closePort());
    EXPECT_FALSE(port.isOpen());
    std::uint8_t buffer[100] = {};
    EXPECT_FALSE(port.sendFrame(buffer, 14));
    EXPECT_EQ(port.receiveReply(buffer, 90), 0u);
}

// The pty is declared before the port, so the port is destroyed first and closes while its master
// still exists.
struct SerialPortExchange : ::testing::Test {
    Pty pty;
    SerialPort port;
    std::uint8_t buffer[100] = {};

    // Opened here and not in a constructor, because a failed ASSERT in SetUp keeps the test body
    // from running.
    void SetUp() override {
        ASSERT_EQ(port.openDevice(pty.slavePath(), settingsWith(50)), PortOpenResult::opened);
    }
};

TEST_F(SerialPortExchange, NothingAnsweringTakesTheWholeTimeout) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.receiveReply(buffer, 90), 0u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_FALSE(port.lineLost());  // a silent device is no lost line
}

TEST_F(SerialPortExchange, AReplyIsReceivedAsSentAndNeverPastTheMaximum) {
    const std::string reply =
        "\x02"
        "011R00,0028\x03"
        "5F\r\n";
    pty.send(reply);
    // All 17 bytes, the LF after the CR included, are waiting before the receive begins, so they
    // come in one go.
    EXPECT_EQ(port.receiveReply(buffer, 90), reply.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), reply.size()), reply);

    pty.send(reply);
    // Stops at 5 of 17 bytes. The other 12 must stay in the line, and the next receive starts at
    // index 5 of the reply.
    EXPECT_EQ(port.receiveReply(buffer, 5), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), reply.substr(0, 5));
    EXPECT_EQ(port.receiveReply(buffer, 90), reply.size() - 5);  // the rest stays for later
    EXPECT_EQ(buffer[0], reply[5]);
}

// An unplugged device: every receive comes back empty at once, the line is lost, nothing more
// is sent, and the port can still be closed.
TEST_F(SerialPortExchange, AHungUpLineIsLostAndGivesEmptyReplies) {
    EXPECT_FALSE(port.lineLost());
    pty.closeMaster();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.receiveReply(buffer, 90), 0u);
    // A hangup has to end the wait early; running into the 50 ms timeout would mean it was taken
    // for silence.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_TRUE(port.lineLost());
    EXPECT_EQ(port.receiveReply(buffer, 90), 0u);
    EXPECT_FALSE(port.sendFrame(buffer, 14));
    EXPECT_TRUE(port.closePort());
    EXPECT_FALSE(port.isOpen());
    // The lost state belongs to the open line and ends with the close.
    EXPECT_FALSE(port.lineLost());
}

// Opening again goes to the device the first open reached, never where the COM number would
// lead now: a COM link removed or pointed elsewhere is a line still lost (never /dev/ttyS0 or
// the other device), and the line is back once the link leads where it led.
TEST(SerialPortReopen, OpensTheSameDeviceOnlyWhileItsComLinkLeadsThere) {
    Pty first;
    Pty other;
    TempFolder folder;
    mapPort(folder, 1, first.slavePath());
    const std::string link = folder / "ports/com1";
    model::CommSettings settings = settingsWith();
    settings.port = 1;
    SerialPort port;
    EXPECT_EQ(port.reopen(), PortOpenResult::missing);  // nothing opened yet
    ASSERT_TRUE(port.openPort(settings, folder.path()).opened());
    // Reopening while still open must give up the old hold first, or the port would find the
    // device in use by itself.
    ASSERT_EQ(port.reopen(), PortOpenResult::opened);

    // Pointed at another device while the line was open and silent: lost.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(other.slavePath(), link);
    std::uint8_t reply[100] = {};
    // The first pty is still alive and merely silent. The loss shows because the link no longer
    // leads to the device that is open.
    EXPECT_EQ(port.receiveReply(reply, 90), 0u);
    EXPECT_TRUE(port.lineLost());

    struct Case {
        const char* name;
        std::string target;  // empty: no link
        PortOpenResult result;
    };
    // The order matters: the last row has to succeed, because the frame below is sent on the port
    // it leaves open.
    const Case cases[] = {
        {"led elsewhere", other.slavePath(), PortOpenResult::missing},
        {"removed", "", PortOpenResult::missing},
        {"back where it led", first.slavePath(), PortOpenResult::opened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also runs after the row that left no link; removing an absent name is no error.
        std::filesystem::remove(link);
        if (!c.target.empty()) std::filesystem::create_symlink(c.target, link);
        EXPECT_EQ(port.reopen(), c.result);
        EXPECT_EQ(port.isOpen(), c.result == PortOpenResult::opened);
    }
    const std::string frame =
        "\x02"
        "011R01100\x03"
        "DB\r";
    EXPECT_TRUE(port.sendFrame(reinterpret_cast<const std::uint8_t*>(frame.data()), 14));
    // Arriving at this master proves that the port went back to the first device and not to the
    // other.
    EXPECT_EQ(first.take(14), frame);
    EXPECT_FALSE(port.lineLost());
}

// A device named by the user is opened by that name again, wherever it leads now: a stable
// name of an adapter leads to a new node when it is plugged in again.
TEST(SerialPortReopen, ANamedDeviceIsOpenedByItsNameWhereverItLeadsNow) {
    Pty first;
    // Created while the first pair still exists, so its slave path is sure to differ; after the
    // hangup the system could give out the same number again.
    Pty replugged;
    TempFolder folder;
    const std::string name = folder / "adapter";
    std::filesystem::create_symlink(first.slavePath(), name);
    SerialPort port;
    ASSERT_EQ(port.openDevice(name, settingsWith()), PortOpenResult::opened);
    first.closeMaster();
    std::uint8_t reply[100] = {};
    // The hangup is noticed by a receive, so one has to run before lineLost is asked.
    EXPECT_EQ(port.receiveReply(reply, 90), 0u);
    ASSERT_TRUE(port.lineLost());
    std::filesystem::remove(name);
    // With the name gone there is nothing to open, and the port does not fall back on the device
    // it had before.
    EXPECT_EQ(port.reopen(), PortOpenResult::missing);
    std::filesystem::create_symlink(replugged.slavePath(), name);
    EXPECT_EQ(port.reopen(), PortOpenResult::opened);
    EXPECT_FALSE(port.lineLost());
}

}  // namespace
}  // namespace kav::link

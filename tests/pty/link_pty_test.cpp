/*
 * Runs read, write and identify transactions over a real pseudo-terminal with a simulated
 * regulator at the far end, and checks outcomes, timing and exact log text. Bench ties the parts
 * together: the simulator offers its pty under a COM number in a shared folder, the port opens
 * that number, and the session sends requests through the port while the log records them. The
 * simulator must have started before the port is opened; faults, delays and register values are
 * set on it directly, past the line. The last test does the same against a simulator running as
 * its own process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "link/comm_log.h"
#include "link/frame_codec.h"
#include "link/serial_port.h"
#include "link/transactions.h"
#include "support/sim_fixture.h"

// The real serial layer and transactions over a pty against the simulator.
namespace kav::link {
namespace {

using model::DeviceModel;
using sim::Fault;
using testing::InProcessSim;
using testing::SubprocessSim;
using testing::TempFolder;

// Splits a COM number into the base port and the plus-12 flag that the settings store: 15 becomes
// port 3 with flag 1 and 24 becomes port 12 with flag 1, while 12 itself stays 12 with flag 0.
model::CommSettings settingsFor(int port, int timeoutMs = 200) {
    model::CommSettings s;
    s.port = port > 12 ? port - 12 : port;
    s.portPlus12 = port > 12 ? 1 : 0;
    s.timeoutMs = timeoutMs;
    return s;
}

// Cuts the log at CR LF. An empty log gives no lines, and two CR LF in a row give an empty string,
// which is how the blank line after an exchange shows up. A last piece without CR LF is kept with
// a marker, so a missing line end fails the comparison.
std::vector<std::string> logLines(const CommLog& log) {
    std::vector<std::string> lines;
    const std::string& text = log.text();
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos) + " <no CR LF>");
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// A simulator on COMn and the tool's port opened on it through the ports/ mapping.
struct Bench {
    explicit Bench(DeviceModel model, std::uint16_t options = 0, int timeoutMs = 200, int com = 1)
        : sim(model, options, com), settings(settingsFor(com, timeoutMs)) {}

    // The simulator is asked first: if it did not start, the port is not touched and the result is
    // false.
    bool open() { return sim.started() && port.openPort(settings, sim.sharedFolder()).opened(); }

    InProcessSim sim;
    model::CommSettings settings;
    SerialPort port;
    CommLog log;
    // Must stay declared below port and log, which it is built from, because members are
    // initialised in declaration order. The 1 is the device address.
    LinkSession session{port, log, 1};
};

// An adapter pulled out: the line hangs up after the device's last answer. Every exchange
// after it ends at once with nothing received, the port closes normally, and the dead line
// is no longer linked as its COM number.
TEST(LinkPty, AHungUpLineEndsEachExchangeWithoutAReply) {
    Bench b(DeviceModel::KAV40, 0, 200);
    // Two answers cover the read and the write below; the loop then meets a dead line.
    b.sim.server().hangUpAfter(2);
    ASSERT_TRUE(b.open());
    EXPECT_EQ(readRegister(b.session, 0x0110).outcome, TransactionOutcome::normalReply);
    EXPECT_EQ(writeRegister(b.session, 0x0120, 1), TransactionOutcome::normalReply);

    const auto start = std::chrono::steady_clock::now();
    constexpr int exchanges = 10;
    for (int i = 0; i < exchanges; ++i) {
        EXPECT_EQ(readRegister(b.session, 0x0120).outcome, TransactionOutcome::noReply);
    }
    // This is the eleventh exchange on the dead line, so the limit below comes to 200 * 11 = 2200
    // ms.
    EXPECT_EQ(writeRegister(b.session, 0x0120, 0), TransactionOutcome::noReply);
    // Not a measurement: the bound is what one read timeout per exchange would allow.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(200 * (exchanges + 1)));
    EXPECT_TRUE(b.port.closePort());
    // The released pseudo-terminal is no longer offered as COM1 (which now means the machine's
    // own first serial port, as any COM number without a link does).
    EXPECT_FALSE(std::filesystem::is_symlink(b.sim.linkPath()));
}

TEST(LinkPty, OpensComNumbersThroughThePortsFolder) {
    // 1 and 12 are opened without the plus-12 flag, 15 and 24 with it, so both sides of the split
    // are covered.
    for (int com : {1, 12, 15, 24}) {
        Bench b(DeviceModel::KAV40, 0, 200, com);
        ASSERT_TRUE(b.sim.started()) << b.sim.error();
        ASSERT_TRUE(b.open()) << "COM" << com;
        const ReadResult r = readRegister(b.session, 0x0110);
        EXPECT_EQ(r.outcome, TransactionOutcome::normalReply) << "COM" << com;
        EXPECT_EQ(r.value, 40);
    }
}

TEST(LinkPty, SecondOpenIsRefusedWhileTheFirstHoldsThePort) {
    Bench b(DeviceModel::KAV40);
    ASSERT_TRUE(b.open());
    // Both ports belong to one process, so the refusal must hold between two SerialPort objects of
    // the same program too.
    SerialPort second;
    model::CommSettings settings = b.settings;
    EXPECT_EQ(second.openPort(settings, b.sim.sharedFolder()).result, PortOpenResult::inUse);
    EXPECT_FALSE(second.isOpen());

    // The first holder is undisturbed, and once it lets go the port is free again.
    EXPECT_EQ(readRegister(b.session, 0x0110).outcome, TransactionOutcome::normalReply);
    b.port.closePort();
    EXPECT_TRUE(second.openPort(settings, b.sim.sharedFolder()).opened());
}

// A receive ends as soon as the reply's CR is in, however much it may take; a silent register
// costs the whole timeout.
TEST(LinkPty, ReceiveEndsWithTheFrameOrAtTheTimeout) {
    for (int timeoutMs : {50, 100, 200}) {
        Bench b(DeviceModel::KAV40, 0, timeoutMs);
        // Silences one register; 0x0110 still answers, so the same open port gives both a full and
        // an empty receive.
        b.sim.regulator().setFault(0x0119, Fault::noReply);
        ASSERT_TRUE(b.open());
        std::uint8_t frame[frameBufferSize];
        const RequestFrame model = buildReadRequest(1, 1, 0x0110, 1);
        // Sent on the port directly rather than through a transaction, so that the clock covers
        // the receive alone.
        b.port.sendFrame(model.bytes.data(), model.length);
        auto start = std::chrono::steady_clock::now();
        // 16 bytes are STX, eleven characters such as 011R00,0028, ETX, two checksum digits and
        // CR.
        EXPECT_EQ(b.port.receiveReply(frame, maxReplyLength), 16u) << timeoutMs;
        // An upper bound is checked at the longest timeout alone; at 50 ms a busy machine could
        // exceed it although the receive did end with the CR.
        if (timeoutMs == 200) {
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
        }

        const RequestFrame characters = buildReadRequest(1, 1, 0x0119, 1);
        b.port.sendFrame(characters.bytes.data(), characters.length);
        start = std::chrono::steady_clock::now();
        EXPECT_EQ(b.port.receiveReply(frame, maxReplyLength), 0u) << timeoutMs;
        // A lower bound holds at any timeout, since a busy machine can only make the wait longer.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(timeoutMs));
    }
}

struct IdentityCase {
    DeviceModel model;
    std::uint16_t options;
    IdentifyResult identified;
    std::uint16_t optionWord;  // queryOptions for KAV40, probeCurrentDetection otherwise
};

class LinkPtyIdentity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(LinkPtyIdentity, IdentifiesTheModelAndItsOptions) {
    const IdentityCase& c = GetParam();
    Bench b(c.model, c.options);
    ASSERT_TRUE(b.open());
    EXPECT_EQ(identifyModel(b.session), c.identified);
    // The option word comes from a different call depending on the model, and both calls need the
    // port opened above.
    const std::uint16_t word =
        c.model == DeviceModel::KAV40 ? queryOptions(b.session) : probeCurrentDetection(b.session);
    EXPECT_EQ(word, c.optionWord);
}

// For the KAV40, 15 sets the four low bits while 5 (0101) and 10 (1010) set alternate ones, so a
// dropped bit or a shift by one place would show.
INSTANTIATE_TEST_SUITE_P(
    Models, LinkPtyIdentity,
    ::testing::Values(IdentityCase{DeviceModel::KAV40, 0, IdentifyResult::KAV40, 0},
                      IdentityCase{DeviceModel::KAV40, 15, IdentifyResult::KAV40, 15},
                      IdentityCase{DeviceModel::KAV40, 5, IdentifyResult::KAV40, 5},
                      IdentityCase{DeviceModel::KAV40, 10, IdentifyResult::KAV40, 10},
                      IdentityCase{DeviceModel::KAV30, 0, IdentifyResult::KAV30, 0},
                      IdentityCase{DeviceModel::KAV30, 1, IdentifyResult::KAV30, 1},
                      IdentityCase{DeviceModel::KAV30E, 0, IdentifyResult::KAV30E, 0},
                      IdentityCase{DeviceModel::KAV30E, 1, IdentifyResult::KAV30E, 1}));

TEST(LinkPty, IdentificationOfAnUnknownDevice) {
    Bench b(DeviceModel::KAV40);
    // The device answers here, but with a number that is not accepted as a model: that is
    // unrecognised, as opposed to the silence tested below.
    b.sim.regulator().setRegister(0x0110, 30);
    ASSERT_TRUE(b.open());
    EXPECT_EQ(identifyModel(b.session), IdentifyResult::unrecognised);

    b.sim.regulator().setFault(0x0110, Fault::noReply);
    b.sim.regulator().setFault(0x0119, Fault::noReply);
    EXPECT_EQ(identifyModel(b.session), IdentifyResult::noAnswer);
}

// One row of the fault table: what the simulator does to register 0x0120, and what the read must
// then return and log.
struct FaultCase {
    const char* name;
    Fault fault;
    int delayMs;
    TransactionOutcome outcome;
    const char* replyLine;  // the log line of the read's reply
};

TEST(LinkPty, InjectedFaultsGiveTheirOutcomeAndLogLines) {
    // The read timeout is 100 ms here, so a delay of 20 is within it and 250 is past it. A reply
    // that breaks off counts as an error reply; no reply is reported when not one byte came, and
    // its log line then ends after the colon.
    const FaultCase cases[] = {
        {"none", Fault::none, 0, TransactionOutcome::normalReply,
         "002. KAV->PC: (STX)011R00,0007(ETX)3C(CR)"},
        {"noreply", Fault::noReply, 0, TransactionOutcome::noReply, "002. KAV->PC: "},
        {"error", Fault::errorReply, 0, TransactionOutcome::errorReply,
         "002. KAV->PC: (STX)011R09,0000(ETX)3E(CR)"},
        {"short", Fault::shortReply, 0, TransactionOutcome::errorReply, "002. KAV->PC: (STX)011R0"},
        {"garbage", Fault::garbage, 0, TransactionOutcome::errorReply,
         "002. KAV->PC: (STX)(?)(?)1R(?)G(?)(?)(?)(CR)"},
        {"delay within the timeout", Fault::none, 20, TransactionOutcome::normalReply,
         "002. KAV->PC: (STX)011R00,0007(ETX)3C(CR)"},
        {"delay past the timeout", Fault::none, 250, TransactionOutcome::noReply, "002. KAV->PC: "},
        {"split, the value after the timeout", Fault::splitReply, 150,
         TransactionOutcome::errorReply, "002. KAV->PC: (STX)011R00,"},
    };
    for (const FaultCase& c : cases) {
        // A fresh Bench restarts the log numbering at 001 and keeps a late reply of one case out
        // of the next.
        Bench b(DeviceModel::KAV40, 0, 100);
        b.sim.regulator().setRegister(0x0120, 7);
        b.sim.regulator().setFault(0x0120, c.fault);
        b.sim.regulator().setDelay(0x0120, c.delayMs);
        ASSERT_TRUE(b.open()) << c.name;

        const ReadResult r = readRegister(b.session, 0x0120);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        if (c.outcome == TransactionOutcome::normalReply) {
            EXPECT_EQ(r.value, 7) << c.name;
        }
        // The two hex digits are the low byte of the sum from STX to ETX: for 011R01200 the sum is
        // 0x1DC, hence DC. Numbers count lines in both directions, and a blank line closes the
        // exchange.
        const std::vector<std::string> expected = {"001. PC->KAV: (STX)011R01200(ETX)DC(CR)",
                                                   c.replyLine, ""};
        EXPECT_EQ(logLines(b.log), expected) << c.name;

        if (c.delayMs == 0) {
            // A write meets the same fault; only an undisturbed one is kept.
            EXPECT_EQ(writeRegister(b.session, 0x0120, 5), c.outcome) << c.name;
            EXPECT_EQ(b.sim.regulator().registerValue(0x0120), c.fault == Fault::none ? 5 : 7);
            // Index 3 because the read left request, reply and blank line at 0 to 2; the blank one
            // takes no number.
            EXPECT_EQ(logLines(b.log).at(3), "003. PC->KAV: (STX)011W01200,0005(ETX)D2(CR)");
        }
    }
}

TEST(LinkPty, PortOpensAndClosesManyTimesAgainstOneSimulator) {
    Bench b(DeviceModel::KAV30);
    ASSERT_TRUE(b.sim.started());
    const RequestFrame request = buildReadRequest(1, 1, 0x0119, 1);
    ASSERT_TRUE(request.built());
    // A descriptor or exclusive hold left behind by a round would make a later open fail.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(b.port.openPort(b.settings, b.sim.sharedFolder()).opened()) << i;
        b.port.sendFrame(request.bytes.data(), request.length);
        std::uint8_t reply[frameBufferSize];
        // Asking for exactly one read reply ends the receive as soon as it is complete.
        const std::size_t n = b.port.receiveReply(reply, 16);
        ASSERT_EQ(n, 16u) << i;
        const ReplyCheck check = checkReply(request.frame(), {reply, n});
        ASSERT_TRUE(check.normal) << i;
        // 0x33 and 0x30 are the ASCII characters 3 and 0, the model number as text.
        ASSERT_EQ(check.value, 0x3330) << i;
        ASSERT_TRUE(b.port.closePort()) << i;
    }
}

TEST(LinkPty, ReadsModelNumberFromKavsimProcess) {
    TempFolder folder;
    // The folder has to exist before the process is started, as its link is to be placed in it.
    std::filesystem::create_directory(folder.path() + "/ports");
    SubprocessSim sim(KAVSIM_PATH, {"--model", "KAV40", "--link", folder.path() + "/ports/com1"});
    // Waits for the process to report itself; opening earlier could find no com1 link yet.
    ASSERT_NE(sim.readyLine(), "");

    model::CommSettings settings = settingsFor(1);
    SerialPort port;
    ASSERT_TRUE(port.openPort(settings, folder.path()).opened());
    CommLog log;
    LinkSession session{port, log, settings.deviceAddress};
    const ReadResult r = readRegister(session, 0x0110);
    EXPECT_EQ(r.outcome, TransactionOutcome::normalReply);
    EXPECT_EQ(r.value, 40);
    port.closePort();
    EXPECT_EQ(sim.stop(), 0);
}

}  // namespace
}  // namespace kav::link

/*
 * Drives the simulated regulator without a serial line: request bytes go into Regulator::handle,
 * and the returned Reply holds the answer, an optional second part and the delays. Further tests
 * cover FrameAssembler, which cuts requests out of a byte stream, and parseArguments, whose device
 * options reach a Regulator through configure. Registers start from the model and option word
 * given to the constructor; setRegister, setFault and setDelay then alter single registers and
 * stay in force for later requests to the same object. Tests therefore build a fresh Regulator
 * wherever earlier writes or faults would disturb the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "link/frame_codec.h"
#include "model/catalogue.h"
#include "sim/frame_assembler.h"
#include "sim/live_values.h"
#include "sim/regulator.h"
#include "sim/sim_options.h"

namespace kav::sim {
namespace {

using model::DeviceModel;
using model::ParityCode;
using Bytes = std::vector<std::uint8_t>;

// Request frames are built here by hand, so the simulator is not checked against the same
// codec it is meant to test.
Bytes framed(const std::string& body, int checkOffset = 0) {
    // The check code is the sum of all bytes from STX through ETX, modulo 256, as two upper-case
    // hex digits, followed by CR. A non-zero checkOffset gives a frame that is correct except for
    // its check code.
    std::string f = "\x02" + body + "\x03";
    unsigned sum = 0;
    for (char c : f) sum += static_cast<std::uint8_t>(c);
    // Two hex digits and the terminating null; the modulo keeps the number at 255 or less, so it
    // fits.
    char check[3];
    std::snprintf(check, sizeof check, "%02X", (sum + checkOffset) % 256);
    f += std::string(check) + "\r";
    return Bytes(f.begin(), f.end());
}
// The address goes out as two hex digits, so 99 becomes 63. With a four-digit register the body is
// 9 characters, for example 011R01100, and the whole frame 14 bytes.
Bytes readRequest(const std::string& reg, int address = 1) {
    char body[16];
    std::snprintf(body, sizeof body, "%02X1R%s0", address, reg.c_str());
    return framed(body);
}
// The address is fixed at 01, so this suits only a regulator built with address 1, the default.
// The value is passed as text, four hex digits in two's complement: FFFE is -2.
Bytes writeRequest(const std::string& reg, const std::string& hexValue) {
    return framed("011W" + reg + "0," + hexValue);
}
std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The value of a normal read reply, nullopt for anything else.
std::optional<int> readValue(Regulator& r, const std::string& reg) {
    const Bytes reply = r.handle(readRequest(reg)).bytes;
    // A normal read reply is 16 bytes: STX, address, 1, R, the two-digit response code at 5 and 6,
    // a comma, four value digits from 8, ETX, check code and CR. The value is parsed as unsigned,
    // so a register holding -2 gives 65534 here, while registerValue gives -2.
    if (reply.size() != 16 || reply[6] != '0') return std::nullopt;
    return std::stoi(text(reply).substr(8, 4), nullptr, 16);
}

// The expected frames are split after each hex escape because C++ would take the following hex
// digits into it. For the first reply the bytes from STX through ETX add up to 575, and 575 - 512
// = 63, which is 3F.
TEST(SimRegulator, ReplyFramesByteForByte) {
    Regulator kav40(DeviceModel::KAV40, 0);
    EXPECT_EQ(text(kav40.handle(readRequest("0110")).bytes),
              "\x02"
              "011R00,0028\x03"
              "3F\r");
    EXPECT_EQ(text(kav40.handle(writeRequest("012A", "FFFE")).bytes),
              "\x02"
              "011W00\x03"
              "4E\r");

    // The third argument is the address. 99 must come back as 63 and -2 as FFFE, which a decimal
    // address or a signed value would miss.
    Regulator at99(DeviceModel::KAV40, 0, 99);
    at99.setRegister(0x012A, -2);
    EXPECT_EQ(text(at99.handle(readRequest("012A", 99)).bytes),
              "\x02"
              "631R00,FFFE\x03"
              "94\r");
}

// Every normal reply the simulator gives to a frame built by the tool passes the tool's whole
// check, so the end-to-end tests judge the tool and not a sloppy stand-in; its error replies
// are well-formed frames too (only the response code differs).
TEST(SimRegulator, ItsRepliesPassTheToolsWholeCheck) {
    for (DeviceModel m : {DeviceModel::KAV40, DeviceModel::KAV30, DeviceModel::KAV30E}) {
        // 10 and 99 are 0A and 63 in the frame, so an address written in decimal on either side
        // would show up.
        for (int address : {1, 10, 99}) {
            Regulator regulator(m, 15, address);
            for (const model::ParamEntry& row : model::catalogueFor(m)) {
                if (row.isTerminator()) break;
                // The local name hides the helper function readRequest for the rest of this block;
                // here the request comes from the tool's own codec instead.
                const link::RequestFrame readRequest =
                    link::buildReadRequest(address, 1, model::registerNumber(row), 1);
                ASSERT_TRUE(readRequest.built());
                const Bytes read = regulator.handle(readRequest.frame()).bytes;
                const link::ReplyCheck checked = link::checkReply(readRequest.frame(), read);
                EXPECT_TRUE(checked.normal) << row.registerText;
                // Holds only because the row is read before the write below stores 1 in it.
                EXPECT_EQ(checked.value, row.defaultValue) << row.registerText;

                const link::RequestFrame writeRequest =
                    link::buildWriteRequest(address, 1, model::registerNumber(row), 1);
                ASSERT_TRUE(writeRequest.built());
                const std::span<const std::uint8_t> request = writeRequest.frame();
                const Bytes write = regulator.handle(request).bytes;
                EXPECT_TRUE(link::checkReply(request, write).normal);

                // The fault stays set on this register, so it comes after the normal read and
                // write have been checked.
                regulator.setFault(model::registerNumber(row), Fault::errorReply);
                Bytes error = regulator.handle(request).bytes;
                EXPECT_FALSE(link::checkReply(request, error).normal);
                error[6] = '0';  // the same frame with the normal code but the old check code
                EXPECT_FALSE(link::checkReply(request, error).normal);
                // Fetched again because the previous copy was altered; the sum below must run over
                // the frame as the regulator sent it.
                error = regulator.handle(request).bytes;
                unsigned sum = 0;
                // Stops before the two check digits and CR. Adding 3 to the index, rather than
                // subtracting it from the size, keeps the unsigned comparison from wrapping on a
                // very short reply.
                for (std::size_t i = 0; i + 3 < error.size(); ++i) sum += error[i];
                char check[3];
                std::snprintf(check, sizeof check, "%02X", sum % 256);
                EXPECT_EQ(text(error).substr(error.size() - 3), std::string(check) + "\r");
            }
        }
    }
}

// One register of one model and option word, with the reading it must give.
struct IdentityCase {
    DeviceModel model;
    std::uint16_t options;
    const char* reg;
    std::optional<int> value;  // nullopt: error reply
};

class SimIdentity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(SimIdentity, AnswersIdentificationAndOptionRegisters) {
    const IdentityCase& c = GetParam();
    Regulator r(c.model, c.options);
    const Bytes reply = r.handle(readRequest(c.reg)).bytes;
    // Makes byte 6 readable, and also fails a regulator that stays silent: a register the model
    // lacks must be refused with an error reply, not ignored.
    ASSERT_GE(reply.size(), 7u);
    if (c.value) {
        EXPECT_EQ(readValue(r, c.reg), c.value);
    } else {
        EXPECT_NE(reply[6], '0') << text(reply);
    }
}

// The KAV40 spreads its option word over 0116 to 0119: 2 sets 0117 to 1 and leaves 0118 at 0,
// while 15 gives 1, 1, 1 and 6. The other models have no 0110, so the same request that identifies
// a KAV40 gets an error from them.
INSTANTIATE_TEST_SUITE_P(
    Models, SimIdentity,
    ::testing::Values(IdentityCase{DeviceModel::KAV40, 0, "0110", 0x28},
                      IdentityCase{DeviceModel::KAV40, 0, "0116", 0},
                      IdentityCase{DeviceModel::KAV40, 0, "0119", 0},
                      IdentityCase{DeviceModel::KAV40, 15, "0116", 1},
                      IdentityCase{DeviceModel::KAV40, 15, "0117", 1},
                      IdentityCase{DeviceModel::KAV40, 15, "0118", 1},
                      IdentityCase{DeviceModel::KAV40, 15, "0119", 6},
                      IdentityCase{DeviceModel::KAV40, 2, "0117", 1},
                      IdentityCase{DeviceModel::KAV40, 2, "0118", 0},
                      IdentityCase{DeviceModel::KAV40, 0, "0112", 0},
                      IdentityCase{DeviceModel::KAV40, 0, "0113", 4},
                      IdentityCase{DeviceModel::KAV30, 1, "0110", std::nullopt},
                      IdentityCase{DeviceModel::KAV30, 0, "0119", 0x3330},
                      IdentityCase{DeviceModel::KAV30, 0, "0102", std::nullopt},
                      IdentityCase{DeviceModel::KAV30, 0, "0112", std::nullopt},
                      IdentityCase{DeviceModel::KAV30, 0, "0122", std::nullopt},
                      IdentityCase{DeviceModel::KAV30, 0, "0101", std::nullopt},
                      IdentityCase{DeviceModel::KAV30E, 0, "0110", std::nullopt},
                      IdentityCase{DeviceModel::KAV30E, 0, "0119", 0x3045},
                      IdentityCase{DeviceModel::KAV30E, 0, "0102", std::nullopt},
                      IdentityCase{DeviceModel::KAV30E, 0, "013D", std::nullopt},
                      IdentityCase{DeviceModel::KAV40, 0, "010A", std::nullopt},
                      IdentityCase{DeviceModel::KAV40, 0, "0200", std::nullopt}));

// The written values -3, 32767 and -32768 show that the simulator stores any 16-bit value and does
// not apply a parameter's range. The default has to be compared before the first write to the row.
TEST(SimRegulator, CatalogueRegistersStartAtDefaultsAndKeepWrites) {
    for (DeviceModel m : {DeviceModel::KAV40, DeviceModel::KAV30, DeviceModel::KAV30E}) {
        Regulator r(m, 0);
        for (const model::ParamEntry& row : model::catalogueFor(m)) {
            if (row.isTerminator()) break;
            const std::string reg(row.registerText);
            EXPECT_EQ(r.registerValue(model::registerNumber(row)), row.defaultValue) << reg;
            for (const char* hex : {"FFFD", "7FFF", "8000"}) {
                const Bytes reply = r.handle(writeRequest(reg, hex)).bytes;
                ASSERT_EQ(text(reply).substr(4, 3), "W00") << reg;
                EXPECT_EQ(readValue(r, reg), std::stoi(hex, nullptr, 16)) << reg;
            }
        }
    }
    // registerValue returns the signed value, so FFFE is expected as -2 here and not as 65534.
    Regulator r(DeviceModel::KAV30E, 0);
    EXPECT_EQ(r.registerValue(0x0129), 1000);
    r.handle(writeRequest("012E", "FFFE"));
    EXPECT_EQ(r.registerValue(0x012E), -2);
}

// The four registers are one that is readable but fixed, a monitored one, one that this model
// lacks and one outside the catalogue. The reply still echoes W with a non-zero code, and a
// refused write must not create the register, hence the nullopt for 0122.
TEST(SimRegulator, RefusesWritesItCannotKeep) {
    Regulator r(DeviceModel::KAV30, 0);
    for (const char* reg : {"0119", "0100", "0122", "0300"}) {
        const Bytes reply = r.handle(writeRequest(reg, "0001")).bytes;
        ASSERT_GE(reply.size(), 7u) << reg;
        EXPECT_EQ(reply[4], 'W');
        EXPECT_NE(reply[6], '0') << reg;
    }
    EXPECT_EQ(r.registerValue(0x0119), 0x3330);
    EXPECT_EQ(r.registerValue(0x0122), std::nullopt);
}

// Several regulators can share a line, so one that answered a frame for another address would
// collide with the right one. A frame with a wrong check code gets no answer either, since its
// address cannot be relied on.
TEST(SimRegulator, StaysSilentForFramesNotMeantForIt) {
    Regulator r(DeviceModel::KAV40, 0, 5);
    Bytes truncated = readRequest("0110", 5);
    // Takes out one register digit and leaves the old check code, so both the length and the sum
    // are wrong.
    truncated.erase(truncated.begin() + 7);
    const std::vector<std::pair<const char*, Bytes>> frames = {
        {"other address", readRequest("0110", 6)},
        {"bad check code", framed("051R01100", 1)},
        {"truncated", truncated},
        {"empty", Bytes{}},
    };
    for (const auto& [name, frame] : frames) {
        EXPECT_TRUE(r.handle(frame).bytes.empty()) << name;
    }
    // Shows that this regulator does answer at address 5, so the silence above comes from the
    // frames.
    EXPECT_FALSE(r.handle(readRequest("0110", 5)).bytes.empty());
}

// These frames have the right address and a correct check code, so they earn an error reply
// instead of silence. In turn they carry an unknown command, a wrong last digit, a non-hex
// register digit, a non-hex value digit and a write without a value.
TEST(SimRegulator, AnswersMalformedRequestsWithAnError) {
    Regulator r(DeviceModel::KAV40, 0);
    for (const char* body : {"011X01100", "011R01101", "011R01G00", "011W01200,00G1", "011W0120"}) {
        const Bytes reply = r.handle(framed(body)).bytes;
        ASSERT_GE(reply.size(), 7u) << body;
        EXPECT_NE(reply[6], '0') << body;
    }
    EXPECT_EQ(r.registerValue(0x0120), 0);
}

// Expected shape of a faulty reply; both lengths are inclusive.
struct FaultCase {
    Fault fault;
    bool silent;
    std::size_t minLength;
    std::size_t maxLength;
};

TEST(SimRegulator, InjectedFaultsShapeTheReplyOfTheirRegisterOnly) {
    const FaultCase cases[] = {
        {Fault::noReply, true, 0, 0},
        {Fault::errorReply, false, 7, 16},
        {Fault::shortReply, false, 6, 6},
        {Fault::garbage, false, 7, 90},
    };
    for (const FaultCase& c : cases) {
        // A new regulator for each fault, so the stored 0 and the neighbour's answer are not left
        // over from the case before.
        Regulator r(DeviceModel::KAV40, 0);
        r.setFault(0x0120, c.fault);
        for (const Bytes& request : {readRequest("0120"), writeRequest("0120", "0001")}) {
            const Bytes reply = r.handle(request).bytes;
            const std::string what = "fault " + std::to_string(static_cast<int>(c.fault));
            EXPECT_EQ(reply.empty(), c.silent) << what;
            EXPECT_GE(reply.size(), c.minLength) << what;
            EXPECT_LE(reply.size(), c.maxLength) << what;
            // The short reply has 6 bytes and the silent one none, so neither has a response code
            // to look at.
            if (reply.size() > 6) {
                EXPECT_NE(reply[6], '0') << what;
            }
            if (c.fault == Fault::garbage) {
                EXPECT_NE(std::find(reply.begin(), reply.end(), 0x7B), reply.end());
                EXPECT_NE(std::find(reply.begin(), reply.end(), 0x85), reply.end());
            }
        }
        // The write did not go through, and the neighbour answers normally.
        EXPECT_EQ(r.registerValue(0x0120), 0);
        EXPECT_EQ(readValue(r, "0122"), 0);
    }
}

// The 16-byte read reply is cut after the comma, 8 bytes on each side, and the check code 3C
// covers the whole frame. With this fault the delay moves from the start of the reply to the gap
// before its second part, so delayMs is 0 and restDelayMs 150.
TEST(SimRegulator, SplitReplyComesInTwoPartsTheSecondAfterTheDelay) {
    Regulator r(DeviceModel::KAV40, 0);
    r.setRegister(0x0120, 7);
    r.setFault(0x0120, Fault::splitReply);
    r.setDelay(0x0120, 150);
    const Reply read = r.handle(readRequest("0120"));
    EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()),
              "\x02"
              "011R00,");
    EXPECT_EQ(std::string(read.rest.begin(), read.rest.end()),
              "0007\x03"
              "3C\r");
    EXPECT_EQ(read.delayMs, 0);
    EXPECT_EQ(read.restDelayMs, 150);
    // The regulator took the value; only its answer is cut.
    EXPECT_EQ(r.handle(writeRequest("0120", "0001")).bytes.size(), 8u);
    // A whole acknowledgement has 11 bytes, so the 8 above are its first part alone. Unlike
    // noReply or errorReply, this fault lets the write through.
    EXPECT_EQ(r.registerValue(0x0120), 1);
}

// The regulator that acknowledges a write and keeps its old value, as the --fault name says.
TEST(SimRegulator, IgnoredWritesAreAcknowledgedAndLeaveTheValue) {
    const ParsedOptions p = parseArguments({"--model", "KAV40", "--link", "/tmp/x", "--set",
                                            "012E=80", "--fault", "012E=ignore-write"});
    ASSERT_EQ(p.error, "");
    Regulator r(DeviceModel::KAV40, 0);
    configure(r, p.options.devices[0]);
    // 0064 is 100, so the value read back tells the two cases apart: 80 means the write was
    // dropped, 100 that it was stored.
    const Bytes written = r.handle(writeRequest("012E", "0064")).bytes;
    EXPECT_EQ(text(written).substr(4, 3), "W00");
    EXPECT_EQ(readValue(r, "012E"), 80);
    // Its neighbour takes writes as before.
    r.handle(writeRequest("012C", "0064"));
    EXPECT_EQ(readValue(r, "012C"), 100);
}

// The delay is reported in the reply, and the content is unchanged: 0110 still reads 40, which is
// the 0028 of the byte test.
TEST(SimRegulator, DelayAppliesToItsRegisterOnly) {
    Regulator r(DeviceModel::KAV40, 0);
    r.setDelay(0x0110, 250);
    const Reply delayed = r.handle(readRequest("0110"));
    EXPECT_EQ(delayed.delayMs, 250);
    EXPECT_EQ(readValue(r, "0110"), 40);
    EXPECT_EQ(r.handle(readRequest("0120")).delayMs, 0);
}

// Options add monitored registers, and which ones depends on the model: bit 1 brings 0x10A on the
// KAV40, 0x102 on the KAV30, and 0x102 with 0x109 on the KAV30E. The KAV40 needs bit 8 as well for
// 0x10B.
TEST(SimRegulator, MonitoredRegistersFollowTheModelAndOptions) {
    struct Case {
        DeviceModel model;
        std::uint16_t options;
        std::vector<std::uint16_t> present;
        std::vector<std::uint16_t> absent;
    };
    const Case cases[] = {
        {DeviceModel::KAV40, 0, {0x100, 0x101, 0x102, 0x103, 0x104, 0x108, 0x109}, {0x10A, 0x10B}},
        {DeviceModel::KAV40, 9, {0x10A, 0x10B}, {}},
        {DeviceModel::KAV40, 1, {0x10A}, {0x10B}},
        {DeviceModel::KAV30,
         0,
         {0x100, 0x104, 0x105, 0x106, 0x107, 0x108},
         {0x101, 0x102, 0x103, 0x109, 0x10A, 0x10B}},
        {DeviceModel::KAV30, 1, {0x102}, {0x109}},
        {DeviceModel::KAV30E, 1, {0x102, 0x109}, {0x101, 0x103, 0x10A}},
    };
    for (const Case& c : cases) {
        Regulator r(c.model, c.options);
        // Tests whether the optional holds a value, so a register that currently reads 0 still
        // counts as present.
        for (auto reg : c.present) EXPECT_TRUE(r.registerValue(reg)) << std::hex << reg;
        for (auto reg : c.absent) EXPECT_FALSE(r.registerValue(reg)) << std::hex << reg;
    }
}

TEST(SimRegulator, MonitoredValuesMoveWithinPlausibleRanges) {
    // Stands in for the clock. The regulator's callback refers to this variable, so it must be
    // declared first and outlive the regulator; assigning to it moves the time without waiting.
    double now = 0;
    Regulator r(DeviceModel::KAV40, 15, 1, [&now] { return now; });
    struct Range {
        std::uint16_t reg;
        int low, high;
    };
    const Range ranges[] = {{0x100, 0, 200},  {0x101, 0, 200},   {0x102, 0, 300}, {0x103, 0, 60},
                            {0x104, 0, 1000}, {0x105, 490, 510}, {0x108, 0, 15},  {0x109, 0, 7},
                            {0x10A, 0, 1000}, {0x10B, 0, 1000}};
    for (const Range& range : ranges) {
        std::vector<int> seen;
        // Takes 120 samples, from 0 to 59.5 seconds. Dereferencing is valid only while the
        // register exists, so the regulator is built with option word 15.
        for (now = 0; now < 60; now += 0.5) seen.push_back(*r.registerValue(range.reg));
        const auto [lo, hi] = std::minmax_element(seen.begin(), seen.end());
        EXPECT_GE(*lo, range.low) << std::hex << range.reg;
        EXPECT_LE(*hi, range.high) << std::hex << range.reg;
        EXPECT_LT(*lo, *hi) << "never changes: " << std::hex << range.reg;
    }
    // The output's unit follows the control mode.
    now = 20;
    // Sets 0112 from 0 to 5, after which 0x100 reads 1000 at this moment, far above the limit of
    // 200 that held in the loop. It has to come after the loop for that reason.
    r.handle(writeRequest("0112", "0005"));
    EXPECT_EQ(r.registerValue(0x100), 1000);
    // A fixed value pins a monitored register.
    r.setRegister(0x104, -10);
    // Moves the clock after pinning, so a value that still followed time would differ. -10 is
    // 65536 - 10 = 0xFFF6 in the unsigned reading.
    now = 5;
    EXPECT_EQ(readValue(r, "0104"), 0xFFF6);
}

// setRegister goes past the refusals that a write request meets: it creates 0110, which a KAV30
// otherwise answers with an error, and replaces 0119, which cannot be written over the line.
TEST(SimRegulator, SetRegisterAddsWhatTheModelLacks) {
    Regulator r(DeviceModel::KAV30, 0);
    r.setRegister(0x0110, 30);
    EXPECT_EQ(readValue(r, "0110"), 30);
    r.setRegister(0x0119, -1);
    EXPECT_EQ(readValue(r, "0119"), 0xFFFF);
}

// Only the two complete frames may come out. A new STX throws away the five bytes begun before it,
// and the last frame is dropped because Z stands where CR belongs.
TEST(SimFrameAssembler, CutsRequestsOutOfTheStream) {
    const Bytes a = readRequest("0110");
    const Bytes b = writeRequest("0120", "0001");
    Bytes stream{'x', 0x0D};                                // noise before the first frame
    stream.insert(stream.end(), a.begin(), a.begin() + 5);  // abandoned by the next STX
    stream.insert(stream.end(), a.begin(), a.end());
    stream.insert(stream.end(), b.begin(), b.end());
    Bytes noCr = a;
    noCr.back() = 'Z';
    stream.insert(stream.end(), noCr.begin(), noCr.end());

    // The same 54 bytes arrive at once, singly and in sevens, so frames also break across calls
    // and the assembler has to keep its state between them. A new one is made for each size.
    for (std::size_t chunk : {stream.size(), std::size_t{1}, std::size_t{7}}) {
        FrameAssembler assembler;
        std::vector<Bytes> frames;
        for (std::size_t i = 0; i < stream.size(); i += chunk) {
            // The last piece may be shorter: in sevens, 49 bytes are followed by 5.
            const std::size_t n = std::min(chunk, stream.size() - i);
            for (auto& f : assembler.feed(stream.data() + i, n)) frames.push_back(f);
        }
        ASSERT_EQ(frames.size(), 2u) << "chunk " << chunk;
        EXPECT_EQ(frames[0], a);
        EXPECT_EQ(frames[1], b);
    }
}

// An STX without an end must not collect bytes for ever. Once past maxFrameLength the frame is
// dropped, and the ETX, check digits and CR that follow cannot complete it; the assembler picks up
// again at the next STX.
TEST(SimFrameAssembler, DropsRunawayFrames) {
    FrameAssembler assembler;
    Bytes junk(1 + FrameAssembler::maxFrameLength + 10, 'A');
    junk[0] = 0x02;
    EXPECT_TRUE(assembler.feed(junk.data(), junk.size()).empty());
    const Bytes a = readRequest("0110");
    // Bytes after the dropped frame must not glue onto it.
    const Bytes tail{0x03, '0', '0', 0x0D};
    EXPECT_TRUE(assembler.feed(tail.data(), tail.size()).empty());
    EXPECT_EQ(assembler.feed(a.data(), a.size()).size(), 1u);
}

// Register numbers are accepted in lower case. Values may be written signed or unsigned, so 65535
// is stored as the 16-bit value -1.
TEST(SimOptions, ParsesAFullCommandLine) {
    const ParsedOptions p = parseArguments({"--model",   "KAV30E",
                                            "--options", "1",
                                            "--address", "99",
                                            "--link",    "/tmp/x",
                                            "--set",     "012e=-2",
                                            "--set",     "0119=65535",
                                            "--fault",   "0120=garbage",
                                            "--fault",   "0102=noreply",
                                            "--delay",   "0110=300",
                                            "--fault",   "0122=split",
                                            "--fault",   "0117=duplicate:40",
                                            "--echo",    "--hang-up-after",
                                            "12",        "--back-after",
                                            "3"});
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.options.devices.size(), 1u);
    EXPECT_EQ(p.options.linkPath, "/tmp/x");
    const DeviceOptions& o = p.options.devices[0];
    EXPECT_EQ(o.model, DeviceModel::KAV30E);
    EXPECT_EQ(o.options, 1);
    EXPECT_EQ(o.address, 99);
    ASSERT_EQ(o.values.size(), 2u);
    EXPECT_EQ(o.values[0], (std::pair<std::uint16_t, std::int16_t>{0x012E, -2}));
    EXPECT_EQ(o.values[1].second, -1);
    // Three of the four --fault entries land here, in the order given; the duplicate one carries a
    // time and is kept in its own list.
    ASSERT_EQ(o.faults.size(), 3u);
    EXPECT_EQ(o.faults[2].second, Fault::splitReply);
    EXPECT_EQ(p.options.hangUpAfter, 12);
    EXPECT_EQ(p.options.backAfter, 3);
    EXPECT_EQ(o.faults[0].second, Fault::garbage);
    EXPECT_EQ(o.faults[1], (std::pair<std::uint16_t, Fault>{0x0102, Fault::noReply}));
    ASSERT_EQ(o.delays.size(), 1u);
    EXPECT_EQ(o.delays[0], (std::pair<std::uint16_t, int>{0x0110, 300}));
    EXPECT_EQ(o.duplicates, (std::vector<std::pair<std::uint16_t, int>>{{0x0117, 40}}));
    EXPECT_TRUE(p.options.echo);

    // Model, options and address go to the constructor; configure then applies the values, faults,
    // delays and duplicates.
    Regulator r(o.model, o.options, o.address);
    configure(r, o);
    EXPECT_EQ(r.registerValue(0x012E), -2);
    EXPECT_EQ(r.handle(readRequest("0110", 99)).delayMs, 300);
    EXPECT_TRUE(r.handle(readRequest("0102", 99)).bytes.empty());
    // The repeat is the reply itself, after its delay.
    r.setRegister(0x0117, 1);
    const Reply doubled = r.handle(readRequest("0117", 99));
    EXPECT_EQ(doubled.rest, doubled.bytes);
    EXPECT_EQ(doubled.restDelayMs, 40);

    EXPECT_TRUE(parseArguments({"--link", "x", "--help"}).options.help);
    // A duplicate fault needs its delay, so an empty number after the colon is refused.
    EXPECT_NE(
        parseArguments({"--model", "KAV40", "--link", "x", "--fault", "0117=duplicate:"}).error,
        "");
}

// A --set or --fault applies to the --device before it, so the value goes to the KAV40 and the
// fault to the KAV30. A device is written as model, address and options; left out, the options are
// 0.
TEST(SimOptions, DevicesOfALineTakeTheSettingsNamedAfterThem) {
    const ParsedOptions p =
        parseArguments({"--device", "KAV40:1:15", "--set", "0120=1", "--device", "KAV30:3",
                        "--fault", "0102=noreply", "--link", "/tmp/x"});
    ASSERT_EQ(p.error, "");
    const std::vector<DeviceOptions>& d = p.options.devices;
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].model, DeviceModel::KAV40);
    EXPECT_EQ(d[0].address, 1);
    EXPECT_EQ(d[0].options, 15);
    ASSERT_EQ(d[0].values.size(), 1u);
    EXPECT_TRUE(d[0].faults.empty());
    EXPECT_EQ(d[1].model, DeviceModel::KAV30);
    EXPECT_EQ(d[1].address, 3);
    EXPECT_EQ(d[1].options, 0);
    ASSERT_EQ(d[1].faults.size(), 1u);

    // The device from --model comes first in the list even though it is named second, and
    // --address 2 belongs to it, leaving the KAV30E at 5. Without line fields, no line setting is
    // stored.
    const ParsedOptions mixed = parseArguments(
        {"--device", "KAV30E:5:1", "--model", "KAV40", "--address", "2", "--link", "/tmp/x"});
    ASSERT_EQ(mixed.error, "");
    ASSERT_EQ(mixed.options.devices.size(), 2u);
    EXPECT_EQ(mixed.options.devices[0].address, 2);
    EXPECT_EQ(mixed.options.devices[1].address, 5);
    EXPECT_FALSE(mixed.options.devices[0].line.has_value());
    EXPECT_FALSE(mixed.options.devices[1].line.has_value());

    // The three further fields are baud rate, parity and stop bits.
    const ParsedOptions set = parseArguments({"--device", "KAV30E:7:1:19200:odd:1", "--device",
                                              "KAV40:2:0:9600:none:2", "--link", "/tmp/x"});
    ASSERT_EQ(set.error, "");
    ASSERT_EQ(set.options.devices.size(), 2u);
    EXPECT_EQ(set.options.devices[0].line, (ports::LineSetting{19200, ParityCode::odd, 1}));
    EXPECT_EQ(set.options.devices[1].line, (ports::LineSetting{9600, ParityCode::none, 2}));
    Regulator configured(DeviceModel::KAV30E, 1, 7);
    configure(configured, set.options.devices[0]);
    EXPECT_TRUE(configured.hears(ports::LineSetting{19200, ParityCode::odd, 1}));
    EXPECT_FALSE(configured.hears(ports::LineSetting{19200, ParityCode::even, 1}));
    // A regulator with a line setting of its own hears only a line set the same way; a difference
    // in parity is enough to make it deaf, and so is a line with no setting.
    EXPECT_FALSE(configured.hears(std::nullopt));
}

// The values sit just outside what is allowed: address 0 and 100 around 1 to 99, and 65536 and
// -32769 around the 16-bit range. Two devices may not share an address, and a --model without
// --address counts as 1, so it clashes with KAV30:1. Line fields come all three or not at all.
TEST(SimOptions, RejectsBadArguments) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--link", "/tmp/x"},
        {"--model", "KAV40"},
        {"--model", "KAV50", "--link", "/tmp/x"},
        {"--model", "KAVxx", "--link", "/tmp/x"},  // the name of a code no model has
        {"--model", "KAV40", "--link"},
        {"--model", "KAV40", "--link", "/tmp/x", "--address", "0"},
        {"--model", "KAV40", "--link", "/tmp/x", "--address", "100"},
        {"--model", "KAV40", "--link", "/tmp/x", "--options", "x1"},
        {"--model", "KAV40", "--link", "/tmp/x", "--set", "120=1"},
        {"--model", "KAV40", "--link", "/tmp/x", "--set", "0120=65536"},
        {"--model", "KAV40", "--link", "/tmp/x", "--set", "0120=-32769"},
        {"--model", "KAV40", "--link", "/tmp/x", "--set", "0120"},
        {"--model", "KAV40", "--link", "/tmp/x", "--set", "01G0=1"},
        {"--model", "KAV40", "--link", "/tmp/x", "--fault", "0120=late"},
        {"--model", "KAV40", "--link", "/tmp/x", "--delay", "0120=-5"},
        {"--model", "KAV40", "--link", "/tmp/x", "--verbose", "1"},
        {"--model", "KAV40", "--link", "/tmp/x", "--hang-up-after", "0"},
        {"--model", "KAV40", "--link", "/tmp/x", "--hang-up-after", "many"},
        {"--model", "KAV40", "--link", "/tmp/x", "--back-after", "2"},  // never hangs up
        {"--model", "KAV40", "--link", "/tmp/x", "--hang-up-after", "5", "--back-after", "0"},
        {"--model", "KAV40", "--link", "/tmp/x", "stray"},
        {"--device", "KAV40:1:15", "--device", "KAV30:1", "--link", "/tmp/x"},
        {"--model", "KAV40", "--device", "KAV30:1", "--link", "/tmp/x"},
        {"--device", "KAV50:1", "--link", "/tmp/x"},
        {"--device", "KAV40:0:1", "--link", "/tmp/x"},
        {"--device", "KAV40", "--link", "/tmp/x"},
        {"--device", "KAV40:1:x", "--link", "/tmp/x"},
        {"--options", "1", "--device", "KAV40:2", "--link", "/tmp/x"},
        {"--device", "KAV40:1:0:19200", "--link", "/tmp/x"},
        {"--device", "KAV40:1:0:4800:odd:1", "--link", "/tmp/x"},
        {"--device", "KAV40:1:0:19200:mark:1", "--link", "/tmp/x"},
        {"--device", "KAV40:1:0:19200:odd:3", "--link", "/tmp/x"},
        {"--device", "KAV40:1:0:19200:odd:1:1", "--link", "/tmp/x"},
    };
    for (const auto& args : bad) {
        // Joined only to name the failing command line in the message.
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_NE(parseArguments(args).error, "") << joined;
    }
}

// 0120 is a settable parameter, not a monitored register, and liveValue gives a plain 0 for it
// rather than an error.
TEST(SimLiveValues, UnmonitoredRegistersAreZero) { EXPECT_EQ(liveValue(0x0120, 12.0, 0), 0); }

}  // namespace
}  // namespace kav::sim

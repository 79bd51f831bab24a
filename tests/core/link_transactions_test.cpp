#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "link/frame_codec.h"
#include "link/port_texts.h"
#include "link/transactions.h"
#include "support/scripted_link.h"

namespace kav::link {
namespace {

using testing::ScriptedLink;
using Strings = std::vector<std::string>;

struct TransactionFixture : ::testing::Test {
    ScriptedLink link;
    CommLog log;
    LinkSession session{link, log, 1};

    // The line numbers of the log's frame lines, in order.
    std::vector<int> loggedLines() const {
        std::vector<int> numbers;
        const std::string& text = log.text();
        for (std::size_t at = 0; at < text.size();) {
            if (std::isdigit(static_cast<unsigned char>(text[at]))) {
                numbers.push_back(std::stoi(text.substr(at)));
            }
            const std::size_t end = text.find("\r\n", at);
            at = end + 2;
            while (text.compare(at, 2, "\r\n") == 0) at += 2;
        }
        return numbers;
    }
};

using ReadRegister = TransactionFixture;

// Only exactly one frame answering the request is normal; anything else that arrived is an
// error reply, and the log shows it as it came.
TEST_F(ReadRegister, OnlyAWholeFrameFromTheAddressedDeviceIsNormal) {
    const std::string good = ScriptedLink::readReply("011", 40);
    std::string badCheck = good;
    badCheck[13] = badCheck[13] == '0' ? '1' : '0';
    struct Case {
        const char* name;
        std::string reply;
        TransactionOutcome outcome;
        std::int16_t value;
    };
    const Case cases[] = {
        {"correct", good, TransactionOutcome::normalReply, 40},
        {"negative value", ScriptedLink::readReply("011", -3), TransactionOutcome::normalReply, -3},
        {"nothing", "", TransactionOutcome::noReply, 0},
        {"error code", ScriptedLink::errorReply("011", 'R'), TransactionOutcome::errorReply, 0},
        {"wrong check code", badCheck, TransactionOutcome::errorReply, 0},
        {"another address", ScriptedLink::framed("021R00,0028"), TransactionOutcome::errorReply, 0},
        {"another command letter", ScriptedLink::framed("011W00,0028"),
         TransactionOutcome::errorReply, 0},
        {"no STX", good.substr(1), TransactionOutcome::errorReply, 0},
        {"no ETX", good.substr(0, 12) + good.substr(13), TransactionOutcome::errorReply, 0},
        {"no CR", good.substr(0, 15), TransactionOutcome::errorReply, 0},
        {"cut after the value", good.substr(0, 12), TransactionOutcome::errorReply, 0},
        {"good frame and junk", good + "\x03", TransactionOutcome::errorReply, 0},
        {"two frames", ScriptedLink::readReply("011", 11) + good, TransactionOutcome::errorReply,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        link.answerRaw("0110", c.reply);
        const ReadResult result = readRegister(session, 0x0110);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.value, c.value);
        CommLog expected;
        expected.logFrame(reinterpret_cast<const std::uint8_t*>(link.requests.back().data()),
                          link.requests.back().size(), FrameDirection::sent);
        expected.logFrame(reinterpret_cast<const std::uint8_t*>(c.reply.data()), c.reply.size(),
                          FrameDirection::received);
        if (c.reply.find('\x02', 1) != std::string::npos) {
            expected.logNote(severalDevicesLogText(1));
        }
        EXPECT_EQ(log.text(), expected.text());
    }
}

TEST_F(ReadRegister, SendsOneFourteenByteRequestAndLogsBothFrames) {
    session.deviceAddress = 10;
    const ReadResult result = readRegister(session, 0x0120);
    EXPECT_EQ(result.outcome, TransactionOutcome::noReply);
    EXPECT_EQ(link.requests, Strings{"\x02"
                                     "0A1R01200\x03"
                                     "EC\r"});
    EXPECT_EQ(log.text(),
              "001. PC->KAV: (STX)0A1R01200(ETX)EC(CR)\r\n"
              "002. KAV->PC: \r\n\r\n");

    log.clear();
    session.deviceAddress = 1;
    link.answerRead("0110", 40);
    readRegister(session, 0x0110);
    EXPECT_EQ(log.text(),
              "001. PC->KAV: (STX)011R01100(ETX)DB(CR)\r\n"
              "002. KAV->PC: (STX)011R00,0028(ETX)" +
                  ScriptedLink::readReply("011", 40).substr(13, 2) + "(CR)\r\n\r\n");
}

TEST_F(ReadRegister, ARequestThatCannotBeBuiltIsNotSent) {
    session.deviceAddress = 0;
    link.unscripted = ScriptedLink::Unscripted::normalReply;
    EXPECT_EQ(readRegister(session, 0x0110).outcome, TransactionOutcome::noReply);
    EXPECT_EQ(writeRegister(session, 0x0120, 1), TransactionOutcome::noReply);
    EXPECT_TRUE(link.requests.empty());
    EXPECT_EQ(loggedLines(), (std::vector<int>{1, 2, 3, 4}));
}

// Bytes of any length and content the receive can deliver, half of them starting like the
// right frame: an error reply, and their log line stays within its limit.
TEST_F(ReadRegister, ArbitraryBytesAreAnErrorReply) {
    std::mt19937 random(151226);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::string good = ScriptedLink::readReply("011", 0x1F2E);
    for (std::size_t count = 1; count <= maxReplyLength + 5; ++count) {
        std::string reply(count, '\0');
        for (std::size_t i = 0; i < count; ++i) {
            reply[i] = i < good.size() && count % 2 ? good[i] : static_cast<char>(byte(random));
        }
        if (count % 2 && count < good.size()) reply[count - 1] = '\r';
        link.answerRaw("0110", reply);
        log.clear();

        const ReadResult result = readRegister(session, 0x0110);
        EXPECT_EQ(result.outcome, TransactionOutcome::errorReply) << count;
        const std::size_t secondLine = log.text().find("002. KAV->PC: ");
        ASSERT_NE(secondLine, std::string::npos);
        EXPECT_LE(log.text().size() - secondLine, CommLog::maxLineLength);
    }
}

// Whatever was still waiting from an earlier exchange is dropped before each request, so a
// reply that came after its timeout, or the tail of a reply cut in two, is never read as the
// answer to the next register.
TEST_F(ReadRegister, LeftoversOfAnEarlierReplyAreNotTakenForTheNextOne) {
    struct Case {
        const char* name;
        std::size_t onTime;  // bytes of the 0119 reply that arrive before its timeout
        TransactionOutcome outcome;
    };
    const Case cases[] = {
        {"late reply", 0, TransactionOutcome::noReply},
        {"reply cut after the comma", 8, TransactionOutcome::errorReply},
        {"reply cut inside the value", 10, TransactionOutcome::errorReply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink device;
        CommLog deviceLog;
        LinkSession s{device, deviceLog, 1};
        device.answerRead("0119", 6);
        device.answerRead("0120", 1);
        device.delayReply("0119", c.onTime);

        EXPECT_EQ(readRegister(s, 0x0119).outcome, c.outcome);
        const ReadResult next = readRegister(s, 0x0120);
        EXPECT_EQ(next.outcome, TransactionOutcome::normalReply);
        EXPECT_EQ(next.value, 1);
        EXPECT_EQ(device.discards, 2);
        // The log shows each reply as it came within its own exchange.
        EXPECT_NE(deviceLog.text().find("004. KAV->PC: (STX)011R00,0001(ETX)"), std::string::npos)
            << deviceLog.text();
    }
}

// The monitor's reads: nothing reaches the log, and the receive asks for what the caller says.
TEST_F(ReadRegister, AnUnloggedSessionLogsNothingAndReceivesWhatItIsAskedFor) {
    LinkSession unlogged{link, 1};
    link.answerRead("0114", 91);
    const ReadResult shortReceive = readRegister(unlogged, 0x0114, 16);
    EXPECT_EQ(shortReceive.outcome, TransactionOutcome::normalReply);
    EXPECT_EQ(shortReceive.value, 91);
    link.answerRead("0104", 7);
    EXPECT_EQ(readRegister(unlogged, 0x0104, 16).value, 7);
    link.answerRead("0100", 1);
    readRegister(unlogged, 0x0100);
    readRegister(session, 0x0100, 500);
    EXPECT_EQ(link.receiveLimits,
              (std::vector<std::size_t>{16, 16, maxReplyLength, maxReplyLength}));
    EXPECT_EQ(loggedLines(), (std::vector<int>{1, 2}));
}

// A reply that comes after its timeout, and only after the next request went out, is never
// taken for the next reply: the request after a failed exchange waits for a silent line.
using LateReply = TransactionFixture;
using Ms = std::chrono::milliseconds;

TEST_F(LateReply, IsNeverTakenForTheNextRegistersValue) {
    link.answerRead("012C", 11);
    link.answerRead("012D", 22);
    link.delayReplyBy("012C", Ms(399));
    EXPECT_EQ(readRegister(session, 0x012C).outcome, TransactionOutcome::noReply);
    const ReadResult next = readRegister(session, 0x012D);
    EXPECT_EQ(next.outcome, TransactionOutcome::normalReply);
    EXPECT_EQ(next.value, 22);
    // The late frame came at 399 ms; the line was silent for a whole timeout after it.
    EXPECT_GE(link.requestTimes().at(1), Ms(399 + 200));
    EXPECT_EQ(log.text().find("004. KAV->PC: (STX)011R00,000B"), std::string::npos);
}

TEST_F(LateReply, DoesNotHideTheRefusalOfTheNextWrite) {
    link.answerWrite("012B");
    link.answerError("012A");
    link.delayReplyBy("012B", Ms(250));
    EXPECT_EQ(writeRegister(session, 0x012B, 0), TransactionOutcome::noReply);
    EXPECT_EQ(writeRegister(session, 0x012A, 0), TransactionOutcome::errorReply);
}

// Without the wait (as a bus scan runs), the late frame and the real one arrive in one receive
// window: more than one frame is an error reply, never the first frame's value.
TEST_F(LateReply, AWindowHoldingTwoFramesIsAnErrorReply) {
    session.settleAfterFailure = false;
    link.answerRead("012C", 11);
    link.answerRead("012D", 22);
    link.delayReplyBy("012C", Ms(399));
    EXPECT_EQ(readRegister(session, 0x012C).outcome, TransactionOutcome::noReply);
    EXPECT_EQ(readRegister(session, 0x012D).outcome, TransactionOutcome::errorReply);
    EXPECT_LT(link.requestTimes().at(1), Ms(399));
}

// Every request leaves the device at least 50 ms after the previous request and 20 ms after
// the last byte it sent, measured on the line; an exchange ends when its reply is in, and a
// silent device costs the whole timeout and then a silent timeout before the next request.
TEST_F(LateReply, RequestsArePacedByTheLineNotByTheTimeout) {
    struct Case {
        const char* name;
        Ms replyTime;
        std::vector<Ms> expected;  // when each of four reads goes out
    };
    const Case cases[] = {
        {"quick replies", Ms(3), {Ms(0), Ms(50), Ms(100), Ms(150)}},
        {"slow replies", Ms(45), {Ms(0), Ms(65), Ms(130), Ms(195)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink device;
        LinkSession s{device, 1};
        device.unscripted = ScriptedLink::Unscripted::normalReply;
        device.replyTime = c.replyTime;
        for (const std::uint16_t reg : {0x0110, 0x0116, 0x0117, 0x0118}) {
            EXPECT_EQ(readRegister(s, reg).outcome, TransactionOutcome::normalReply);
        }
        EXPECT_EQ(device.requestTimes(), c.expected);
    }

    ScriptedLink silent;
    LinkSession s{silent, 1};
    readRegister(s, 0x0110);
    readRegister(s, 0x0119);
    EXPECT_EQ(silent.requestTimes(), (std::vector<Ms>{Ms(0), Ms(400)}));
    EXPECT_EQ(silent.elapsed(), Ms(600));

    // A whole refusal frame ends the matter at once; a damaged one waits like silence.
    ScriptedLink refusing;
    LinkSession r{refusing, 1};
    refusing.answerError("0110");
    std::string damaged = ScriptedLink::framed("011R01,0000");
    damaged[13] = damaged[13] == '0' ? '1' : '0';
    refusing.answerRaw("0119", damaged);
    refusing.answerRead("0102", 1);
    EXPECT_EQ(readRegister(r, 0x0110).outcome, TransactionOutcome::errorReply);
    EXPECT_EQ(readRegister(r, 0x0119).outcome, TransactionOutcome::errorReply);
    EXPECT_EQ(readRegister(r, 0x0102).outcome, TransactionOutcome::normalReply);
    // The damaged reply's exchange listened up to 100 ms, then the line stayed silent 200 ms.
    EXPECT_EQ(refusing.requestTimes(), (std::vector<Ms>{Ms(0), Ms(50), Ms(100 + 200)}));
}

// After no byte at all only the same device's next request waits for a silent line: another
// device's reply names its own address.
TEST_F(LateReply, ASilentDeviceCostsOneTimeoutBeforeAnotherDevicesRequest) {
    link.unscripted = ScriptedLink::Unscripted::normalReply;
    link.noReply("0110");
    LinkSession second{link, 2};
    EXPECT_EQ(readRegister(session, 0x0110).outcome, TransactionOutcome::noReply);
    EXPECT_EQ(readRegister(second, 0x0104).outcome, TransactionOutcome::normalReply);
    EXPECT_EQ(readRegister(session, 0x0110).outcome, TransactionOutcome::noReply);
    EXPECT_EQ(readRegister(session, 0x0104).outcome, TransactionOutcome::normalReply);
    EXPECT_EQ(link.requestTimes(), (std::vector<Ms>{Ms(0), Ms(200), Ms(250), Ms(650)}));
}

// The device heard twice (its reply repeated, as by two devices at one address): no value is
// taken from an exchange that heard more than its reply, whenever the repeat comes, and the
// log says that more than one device may answer.
TEST_F(LateReply, ARepeatedReplyIsNeverTakenForAValue) {
    struct Case {
        const char* name;
        Ms repeatAfter;  // from the first reply
        Ms pause;        // the caller's own wait before the next request
        TransactionOutcome first;
        TransactionOutcome second;
        Ms replyGap = Ms(20);  // the session's pause after a reply
    };
    const Case cases[] = {
        {"before the next request may go", Ms(40), Ms(0), TransactionOutcome::errorReply,
         TransactionOutcome::normalReply},
        {"after the next request went", Ms(60), Ms(0), TransactionOutcome::normalReply,
         TransactionOutcome::errorReply},
        {"while the caller paused", Ms(100), Ms(150), TransactionOutcome::normalReply,
         TransactionOutcome::normalReply},
        {"within a transfer's row wait", Ms(90), Ms(0), TransactionOutcome::errorReply,
         TransactionOutcome::normalReply, Ms(100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink device;
        CommLog deviceLog;
        LinkSession s{device, deviceLog, 1};
        s.replyGap = c.replyGap;
        device.responder = [&c](const std::string& request) {
            const bool first = request.substr(5, 4) == "012C";
            const std::string reply = ScriptedLink::readReply("011", first ? 11 : 22);
            std::vector<std::pair<Ms, std::string>> pieces{{Ms(3), reply}};
            if (first) pieces.push_back({Ms(3) + c.repeatAfter, reply});
            return pieces;
        };
        const ReadResult one = readRegister(s, 0x012C);
        device.waitUntil(device.now() + c.pause);
        const ReadResult two = readRegister(s, 0x012D);
        EXPECT_EQ(one.outcome, c.first);
        EXPECT_EQ(two.outcome, c.second);
        if (one.outcome == TransactionOutcome::normalReply) {
            EXPECT_EQ(one.value, 11);
        }
        if (two.outcome == TransactionOutcome::normalReply) {
            EXPECT_EQ(two.value, 22);
        }
        EXPECT_EQ(s.doubledExchanges, 1);
        EXPECT_NE(deviceLog.text().find(severalDevicesLogText(1)), std::string::npos);
    }

    // Noise after a good frame spoils the exchange too, but is no second device.
    link.answerRaw("0110", ScriptedLink::readReply("011", 40) + "\x7F");
    EXPECT_EQ(readRegister(session, 0x0110).outcome, TransactionOutcome::errorReply);
    EXPECT_EQ(session.doubledExchanges, 0);
}

// A transfer's row wait is the session's reply gap: the next request follows the reply by
// that much, spent listening, and no more.
TEST_F(ReadRegister, TheReplyGapRunsFromTheLastByteReceived) {
    session.replyGap = Ms(100);
    link.replyTime = Ms(30);
    link.answerRead("0110", 40);
    link.answerRead("0111", 41);
    EXPECT_EQ(readRegister(session, 0x0110).outcome, TransactionOutcome::normalReply);
    EXPECT_EQ(link.elapsed(), Ms(130));  // listened until the next request may go
    EXPECT_EQ(readRegister(session, 0x0111).value, 41);
    EXPECT_EQ(link.requestTimes(), (std::vector<Ms>{Ms(0), Ms(130)}));
}

// Behind an adapter that echoes, the received bytes start with the request itself: the reply
// after it is taken and logged, however the two arrive.
TEST_F(ReadRegister, TheReplyAfterAnEchoOfTheRequestIsTaken) {
    const std::string reply = ScriptedLink::readReply("011", 40);
    using Pieces = std::vector<std::pair<Ms, std::string>>;
    struct Case {
        const char* name;
        std::function<Pieces(const std::string&)> line;
        TransactionOutcome outcome;
        std::string logged;  // the reply line's frame
    };
    const Case cases[] = {
        {"apart",
         [&](const std::string& r) {
             return Pieces{{Ms(0), r}, {Ms(5), reply}};
         },
         TransactionOutcome::normalReply, reply},
        {"in one read",
         [&](const std::string& r) {
             return Pieces{{Ms(1), r + reply}};
         },
         TransactionOutcome::normalReply, reply},
        {"reply split after the echo",
         [&](const std::string& r) {
             return Pieces{{Ms(1), r + reply.substr(0, 6)}, {Ms(9), reply.substr(6)}};
         },
         TransactionOutcome::normalReply, reply},
        {"a silent device",
         [](const std::string& r) {
             return Pieces{{Ms(0), r}};
         },
         TransactionOutcome::noReply, ""},
        {"not quite the request",
         [&](const std::string& r) {
             return Pieces{{Ms(0), r.substr(1) + reply}};
         },
         TransactionOutcome::errorReply, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink device;
        CommLog deviceLog;
        LinkSession s{device, deviceLog, 1};
        device.responder = c.line;
        const ReadResult result = readRegister(s, 0x0110);
        EXPECT_EQ(result.outcome, c.outcome);
        if (c.outcome == TransactionOutcome::normalReply) {
            EXPECT_EQ(result.value, 40);
            CommLog expected;
            expected.logFrame(reinterpret_cast<const std::uint8_t*>(device.requests[0].data()),
                              device.requests[0].size(), FrameDirection::sent);
            expected.logFrame(reinterpret_cast<const std::uint8_t*>(c.logged.data()),
                              c.logged.size(), FrameDirection::received);
            EXPECT_EQ(deviceLog.text(), expected.text());
        }
    }
    // A write behind the echo as well.
    ScriptedLink device;
    LinkSession s{device, 1};
    device.responder = [](const std::string& r) {
        return Pieces{{Ms(0), r}, {Ms(4), ScriptedLink::writeReply("011")}};
    };
    EXPECT_EQ(writeRegister(s, 0x012E, 100), TransactionOutcome::normalReply);
}

using WriteRegister = TransactionFixture;

TEST_F(WriteRegister, SendsNineteenBytesAndClassifiesTheReply) {
    struct Case {
        std::string reply;
        TransactionOutcome outcome;
    };
    const Case cases[] = {
        {ScriptedLink::writeReply("011"), TransactionOutcome::normalReply},
        {ScriptedLink::errorReply("011", 'W'), TransactionOutcome::errorReply},
        {"", TransactionOutcome::noReply},
        {"\x02"
         "011W0",
         TransactionOutcome::errorReply},
        {ScriptedLink::framed("021W00"), TransactionOutcome::errorReply},
        {ScriptedLink::readReply("011", 0), TransactionOutcome::errorReply},
        {ScriptedLink::writeReply("011") + ScriptedLink::writeReply("011"),
         TransactionOutcome::errorReply},
    };
    for (const Case& c : cases) {
        link.requests.clear();
        log.clear();
        link.answerRaw("012E", c.reply);
        EXPECT_EQ(writeRegister(session, 0x012E, 100), c.outcome) << c.reply;
        EXPECT_EQ(link.requests, Strings{"\x02"
                                         "011W012E0,0064\x03"
                                         "EC\r"});
        EXPECT_EQ(loggedLines(), (std::vector<int>{1, 2}));
    }
    link.requests.clear();
    writeRegister(session, 0x0120, -2);
    EXPECT_EQ(link.asked(), Strings{"W0120=FFFE"});
}

using IdentifyModel = TransactionFixture;

TEST_F(IdentifyModel, ReadsTheModelRegisterThenTheNameRegister) {
    enum Reply { none, error, value };
    struct Case {
        Reply modelReply;
        std::int16_t model;
        Reply nameReply;
        std::int16_t name;
        IdentifyResult result;
        int next;
        Strings asked;
    };
    const Case cases[] = {
        {value, 40, value, 0x3330, IdentifyResult::KAV40, 3, {"R0110"}},
        {value, 30, value, 0x3330, IdentifyResult::unrecognised, 3, {"R0110"}},
        {none, 0, value, 0x3330, IdentifyResult::KAV30, 5, {"R0110", "R0119"}},
        {error, 0, value, 0x3045, IdentifyResult::KAV30E, 5, {"R0110", "R0119"}},
        {none, 0, value, 0x3046, IdentifyResult::unrecognised, 5, {"R0110", "R0119"}},
        {none, 0, error, 0, IdentifyResult::noAnswer, 5, {"R0110", "R0119"}},
        {error, 0, none, 0, IdentifyResult::noAnswer, 5, {"R0110", "R0119"}},
    };
    for (const Case& c : cases) {
        ScriptedLink device;
        CommLog deviceLog;
        LinkSession s{device, deviceLog, 1};
        const auto script = [&](const char* reg, Reply reply, std::int16_t v) {
            if (reply == none) device.noReply(reg);
            if (reply == error) device.answerError(reg);
            if (reply == value) device.answerRead(reg, v);
        };
        script("0110", c.modelReply, c.model);
        script("0119", c.nameReply, c.name);

        const IdentifyResult id = identifyModel(s);
        EXPECT_EQ(id, c.result);
        const bool known =
            c.result != IdentifyResult::unrecognised && c.result != IdentifyResult::noAnswer;
        EXPECT_EQ(identifiedModel(id).has_value(), known);
        EXPECT_EQ(device.asked(), c.asked);
        const std::string lastLine = c.next == 3 ? "002. KAV->PC: " : "004. KAV->PC: ";
        EXPECT_NE(deviceLog.text().find(lastLine), std::string::npos);
        EXPECT_EQ(deviceLog.text().find(c.next == 3 ? "003." : "005."), std::string::npos);
        // The exchange after it takes the next number.
        readRegister(s, 0x0120);
        EXPECT_NE(deviceLog.text().find(c.next == 3 ? "003. PC->KAV: " : "005. PC->KAV: "),
                  std::string::npos);
    }
}

using QueryOptions = TransactionFixture;

TEST_F(QueryOptions, SumsTheOptionBitsOrGivesZeroOnTheFirstFailure) {
    struct Case {
        std::int16_t r116, r117, r118, r119;
        const char* failing;  // register that does not answer, or nullptr
        std::uint16_t flags;
        Strings asked;
    };
    const Strings all{"R0116", "R0117", "R0118", "R0119"};
    const Case cases[] = {
        {1, 0, 5, 6, nullptr, 13, all},
        {1, 0, 5, 5, nullptr, 5, all},
        {0, 0, 0, 0, nullptr, 0, all},
        {-1, 2, 0, 6, nullptr, 11, all},
        {1, 1, 1, 6, "0117", 0, {"R0116", "R0117"}},
        {1, 1, 1, 6, "0119", 0, all},
        {1, 1, 1, 6, "0116", 0, {"R0116"}},
    };
    for (const Case& c : cases) {
        ScriptedLink device;
        CommLog deviceLog;
        LinkSession s{device, deviceLog, 1};
        device.answerRead("0116", c.r116);
        device.answerRead("0117", c.r117);
        device.answerRead("0118", c.r118);
        device.answerRead("0119", c.r119);
        if (c.failing) device.noReply(c.failing);

        EXPECT_EQ(queryOptions(s), c.flags);
        EXPECT_EQ(device.asked(), c.asked);
        EXPECT_EQ(deviceLog.text().substr(0, 4), "001.");
        EXPECT_EQ(queryOptionsIfAnswered(s),
                  c.failing ? std::nullopt : std::optional<std::uint16_t>(c.flags));
    }
    // Line numbers 1 to 8, an error reply stops the query just as silence does.
    link.unscripted = ScriptedLink::Unscripted::normalReply;
    link.answerError("0118");
    EXPECT_EQ(queryOptions(session), 0);
    EXPECT_EQ(loggedLines(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    log.clear();
    link.answerRead("0118", 0);
    queryOptions(session);
    EXPECT_EQ(loggedLines(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

using ProbeCurrentDetection = TransactionFixture;

TEST_F(ProbeCurrentDetection, AnyNormalReplyMeansPresent) {
    struct Case {
        std::string reply;
        std::uint16_t present;
    };
    const Case cases[] = {
        {ScriptedLink::readReply("011", 0), 1},
        {ScriptedLink::readReply("011", -7), 1},
        {ScriptedLink::errorReply("011", 'R'), 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        log.clear();
        link.requests.clear();
        link.answerRaw("0102", c.reply);
        EXPECT_EQ(probeCurrentDetection(session), c.present);
        EXPECT_EQ(link.asked(), Strings{"R0102"});
        EXPECT_EQ(loggedLines(), (std::vector<int>{1, 2}));
    }
}

}  // namespace
}  // namespace kav::link

/*
 * Checks the codec in both directions: building read and write requests, and judging whether
 * received bytes answer a given request. Expected requests are written out as literal bytes, and
 * replies are assembled by replyFrame with its own checksum, so an error in the codec's sum cannot
 * hide itself. Two requests built once for the whole program serve as the question against which
 * checkReply compares each reply. The later tests go from chosen faults to every one-byte change
 * of a good reply and then to random bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "link/frame_codec.h"

namespace kav::link {
namespace {

std::string asText(const std::uint8_t* bytes, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(bytes), n);
}

// Only the first length bytes of the array belong to the frame.
std::string textOf(const RequestFrame& r) { return asText(r.bytes.data(), r.length); }

TEST(FrameCodecRequests, ReadFramesMatchTheWorkedExamples) {
    struct Case {
        int address;
        std::uint16_t reg;
        std::string frame;
    };
    // The address goes out as two hex digits, so 99 is 63 and 10 is 0A. The check code is the sum
    // of all bytes from STX to ETX, modulo 256, as two hex digits: for the first frame the sum is
    // 0x1DB, which gives DB.
    const Case cases[] = {
        {1, 0x0110,
         "\x02"
         "011R01100\x03"
         "DB\r"},
        {99, 0x0120,
         "\x02"
         "631R01200\x03"
         "E4\r"},
        {10, 0x0120,
         "\x02"
         "0A1R01200\x03"
         "EC\r"},
    };
    for (const Case& c : cases) {
        const RequestFrame r = buildReadRequest(c.address, 1, c.reg, 1);
        ASSERT_TRUE(r.built()) << c.frame;
        EXPECT_EQ(r.length, readRequestLength);
        EXPECT_EQ(textOf(r), c.frame);
    }
    // The count field is count - 1; every register digit goes on the line.
    const RequestFrame wide = buildReadRequest(1, 9, 0x1ABF, 10);
    // Offset 3 skips STX and the two address digits. What follows is sub-address 9, the letter R,
    // the register 1ABF and, for a count of 10, the digit 9.
    EXPECT_EQ(asText(wide.bytes.data() + 3, 7), "9R1ABF9");
}

TEST(FrameCodecRequests, WriteFramesMatchTheWorkedExamples) {
    struct Case {
        int address;
        std::uint16_t reg;
        std::int16_t value;
        std::string frame;
    };
    // The value follows the comma as four hex digits in two's complement: 100 is 0064 and -2 is
    // FFFE.
    const Case cases[] = {
        {1, 0x012B, 0,
         "\x02"
         "011W012B0,0000\x03"
         "DF\r"},
        {1, 0x012E, 100,
         "\x02"
         "011W012E0,0064\x03"
         "EC\r"},
        {1, 0x0120, -2,
         "\x02"
         "011W01200,FFFE\x03"
         "24\r"},
    };
    for (const Case& c : cases) {
        const RequestFrame r = buildWriteRequest(c.address, 1, c.reg, c.value);
        ASSERT_TRUE(r.built()) << c.frame;
        EXPECT_EQ(r.length, writeRequestLength);
        EXPECT_EQ(textOf(r), c.frame);
    }
}

// Only the address, the sub-address and (for a read) the count can be wrong; the first wrong
// one is named, and no byte is built.
TEST(FrameCodecRequests, ArgumentsAreCheckedInOrderAndNothingIsBuiltOnAFault) {
    struct Case {
        bool write;
        int address, sub, count;
        RequestFault fault;
    };
    // The rows sit just outside the limits: addresses run from 1 to 99, sub-addresses from 1 to 9
    // and counts from 1 to 10. Rows with several wrong arguments pin the order of the checks: 0,
    // 0, 0 names the device address, and 1, 0, 11 names the sub-address before the count.
    const Case cases[] = {
        {false, 0, 0, 0, RequestFault::deviceAddress},
        {false, 100, 1, 1, RequestFault::deviceAddress},
        {false, -1, 1, 1, RequestFault::deviceAddress},
        {false, 1, 0, 11, RequestFault::subAddress},
        {false, 99, 10, 1, RequestFault::subAddress},
        {false, 1, 1, 0, RequestFault::registerCount},
        {false, 1, 1, 11, RequestFault::registerCount},
        {true, 100, 10, 1, RequestFault::deviceAddress},
        {true, 0, 1, 1, RequestFault::deviceAddress},
        {true, 99, 10, 1, RequestFault::subAddress},
        {true, 1, 0, 1, RequestFault::subAddress},
    };
    for (const Case& c : cases) {
        // A write takes no count, so that column is ignored in the write rows.
        const RequestFrame r = c.write ? buildWriteRequest(c.address, c.sub, 0x0120, 0)
                                       : buildReadRequest(c.address, c.sub, 0x0120, c.count);
        EXPECT_EQ(r.fault, c.fault)
            << c.write << ' ' << c.address << ' ' << c.sub << ' ' << c.count;
        EXPECT_FALSE(r.built());
        EXPECT_EQ(r.length, 0u);
        EXPECT_TRUE(r.frame().empty());
    }
}

TEST(FrameCodecRequests, TheRegisterARequestNamesIsReadBack) {
    EXPECT_EQ(requestedRegister(buildReadRequest(7, 1, 0x013D, 1).frame()), 0x013D);
    // 0xFFFF is a register like any other, so a request that names none must be told apart by
    // nullopt and not by a reserved number.
    EXPECT_EQ(requestedRegister(buildWriteRequest(7, 1, 0xFFFF, 5).frame()), 0xFFFF);
    const std::string notHex =
        "\x02"
        "011R01G00\x03"
        "00\r";
    // The register digits here are 01G0, and one digit that is not hexadecimal makes the whole
    // register unreadable.
    EXPECT_EQ(
        requestedRegister({reinterpret_cast<const std::uint8_t*>(notHex.data()), notHex.size()}),
        std::nullopt);
    EXPECT_EQ(requestedRegister(std::span<const std::uint8_t>()), std::nullopt);
}

// Reply frames built here by hand, with the check code computed apart from the codec.
std::vector<std::uint8_t> replyFrame(const std::string& body) {
    std::string f = "\x02" + body + "\x03";
    unsigned sum = 0;
    // char may be signed, so a byte from 0x80 up has to be made unsigned before it is added.
    for (char c : f) sum += static_cast<std::uint8_t>(c);
    // Two digits and the terminating zero that snprintf writes.
    char check[3];
    std::snprintf(check, sizeof check, "%02X", sum % 256);
    f += std::string(check) + "\r";
    return {f.begin(), f.end()};
}

// A span owns no bytes. The request therefore has its own named object, declared before the span
// and living as long as it does; taking the span from a temporary would leave it dangling.
const RequestFrame readRequestOf0110 = buildReadRequest(1, 1, 0x0110, 1);
const std::span<const std::uint8_t> readOf0110 = readRequestOf0110.frame();

const RequestFrame writeRequestOf012E = buildWriteRequest(1, 1, 0x012E, 100);
const std::span<const std::uint8_t> writeOf012E = writeRequestOf012E.frame();

TEST(FrameCodecValues, FormatAndTheReplyCheckAgreeOnEverySixteenBitValue) {
    struct Case {
        std::int16_t value;
        const char* text;
    };
    // The loop below checks only that formatting and reading undo each other, and matching errors
    // in the two would cancel out. These fixed texts pin the format itself.
    const Case cases[] = {{-2, "FFFE"},    {-1, "FFFF"},     {1000, "03E8"}, {0, "0000"},
                          {32767, "7FFF"}, {-32768, "8000"}, {-3, "FFFD"},   {171, "00AB"}};
    for (const Case& c : cases) EXPECT_EQ(formatValue(c.value), c.text);

    // The counter is an int because a 16-bit one could not go past 32767 to end the loop.
    for (int v = -32768; v <= 32767; ++v) {
        const std::string text = formatValue(static_cast<std::int16_t>(v));
        const ReplyCheck check = checkReply(readOf0110, replyFrame("011R00," + text));
        // ASSERT ends the test at the first bad value; otherwise one fault could report up to
        // 65536 times.
        ASSERT_TRUE(check.normal) << text;
        ASSERT_EQ(check.value, v) << text;
    }
    // Lower-case digits are still hexadecimal, as long as the check code covers them.
    const ReplyCheck lower = checkReply(readOf0110, replyFrame("011R00,00ff"));
    EXPECT_TRUE(lower.normal);
    EXPECT_EQ(lower.value, 0xFF);
}

TEST(FrameCodecReplies, OnlyTheWholeFrameAnsweringTheRequestIsNormal) {
    using Bytes = std::vector<std::uint8_t>;
    const auto bytes = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    const auto joined = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The 16 bytes are: 0 STX, 1 and 2 the address, 3 the sub-address, 4 the command letter, 5 and
    // 6 the response code, 7 the comma, 8 to 11 the value, 12 ETX, 13 and 14 the check code, 15
    // CR. The indexes and cuts in these tests rely on this layout.
    const Bytes good = replyFrame("011R00,0028");
    Bytes badCheck = good;
    // The digit is exchanged for one that surely differs, whatever the sum is. Here the code is 3F
    // and becomes 0F.
    badCheck[13] = badCheck[13] == '0' ? '1' : '0';
    Bytes noCr = good;
    noCr.pop_back();
    struct Case {
        const char* name;
        Bytes reply;
        bool normal;
    };
    // Replies made by replyFrame carry a correct check code even when their body is wrong, so they
    // must be refused for the field named in the row and not for the sum. Of the two response
    // digits only the second decides: 30 is normal, 01 is an error.
    const Case reads[] = {
        {"correct", good, true},
        {"any first response digit", replyFrame("011R30,0028"), true},
        {"wrong check code", badCheck, false},
        {"another address", replyFrame("021R00,0028"), false},
        {"another sub-address", replyFrame("012R00,0028"), false},
        {"another command letter", replyFrame("011W00,0028"), false},
        {"error code", replyFrame("011R01,0028"), false},
        {"no STX", Bytes(good.begin() + 1, good.end()), false},
        {"no ETX",
         bytes("\x02"
               "011R00,0028F5\r"),
         false},
        {"no CR", noCr, false},
        {"cut after the value", Bytes(good.begin(), good.begin() + 12), false},
        {"cut after the comma", Bytes(good.begin(), good.begin() + 8), false},
        {"good frame and junk", joined(good, bytes("x")), false},
        {"two frames", joined(good, good), false},
        {"three value digits", replyFrame("011R00,028"), false},
        {"value not hexadecimal", replyFrame("011R00,-001"), false},
        {"no comma", replyFrame("011R00 0028"), false},
        {"write reply to a read", replyFrame("011W00"), false},
        {"nothing", {}, false},
    };
    for (const Case& c : reads) {
        EXPECT_EQ(checkReply(readOf0110, c.reply).normal, c.normal) << c.name;
        if (!c.normal) {
            // A reply that is not normal reports 0, so no partly read value gets out.
            EXPECT_EQ(checkReply(readOf0110, c.reply).value, 0) << c.name;
        }
    }
    const Case writes[] = {
        {"correct", replyFrame("011W00"), true},
        {"read reply to a write", replyFrame("011R00,0064"), false},
        {"error code", replyFrame("011W04"), false},
        {"another address", replyFrame("631W00"), false},
        {"good frame and junk", joined(replyFrame("011W00"), bytes("\r")), false},
    };
    for (const Case& c : writes) {
        EXPECT_EQ(checkReply(writeOf012E, c.reply).normal, c.normal) << c.name;
    }
}

// A whole frame of the addressed device with an error code refuses the request: it is no
// normal reply, but the device has answered and nothing more is on its way.
TEST(FrameCodecReplies, AWholeErrorFrameIsARefusal) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> reply;
        bool refusal;
    };
    std::vector<std::uint8_t> damaged = replyFrame("011R04,0000");
    // With a wrong check code the error digit may itself be the damaged byte, so the frame does
    // not count as the device's answer.
    damaged[13] = damaged[13] == '0' ? '1' : '0';
    // A refused read may come with or without a value. The last two assertions of the test show
    // that a refused write has only the short form.
    const Case reads[] = {
        {"error code with a value", replyFrame("011R04,0000"), true},
        {"error code without a value", replyFrame("011R02"), true},
        {"normal", replyFrame("011R00,0000"), false},
        {"normal code without a value", replyFrame("011R00"), false},
        {"damaged", damaged, false},
        {"another address", replyFrame("021R04,0000"), false},
    };
    for (const Case& c : reads) {
        EXPECT_EQ(checkReply(readOf0110, c.reply).refusal, c.refusal) << c.name;
        if (c.refusal) {
            EXPECT_FALSE(checkReply(readOf0110, c.reply).normal) << c.name;
        }
    }
    EXPECT_TRUE(checkReply(writeOf012E, replyFrame("011W02")).refusal);
    EXPECT_FALSE(checkReply(writeOf012E, replyFrame("011W02,0000")).refusal);
}

// Every single byte changed to any other value spoils the reply, except a check digit written
// in the other case, which still states the same sum.
TEST(FrameCodecReplies, AnySingleDamagedByteMakesTheReplyAnError) {
    const std::vector<std::uint8_t> good = replyFrame("011R00,0028");
    ASSERT_TRUE(checkReply(readOf0110, good).normal);
    for (std::size_t i = 0; i < good.size(); ++i) {
        for (int b = 0; b < 256; ++b) {
            if (b == good[i]) continue;
            std::vector<std::uint8_t> damaged = good;
            damaged[i] = static_cast<std::uint8_t>(b);
            // The check code is 3F, so the one change that still passes is F to f at index 14; the
            // 3 at index 13 has no other case.
            const bool checkDigit = i == 13 || i == 14;
            const bool sameDigit = checkDigit && std::tolower(b) == std::tolower(good[i]);
            // The first response digit is not compared; its change shows in the check code.
            ASSERT_EQ(checkReply(readOf0110, damaged).normal, sameDigit) << i << ' ' << b;
        }
    }
}

// Arbitrary bytes of every length the receive allows, each in a buffer of exactly its size
// (the sanitizer build catches a read past it).
TEST(FrameCodecReplies, ArbitraryBytesAreNeverTakenForAReplyUnlessTheyAreOne) {
    // The fixed seed gives the same bytes on every run with the same library, so a failure can be
    // repeated.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::vector<std::uint8_t> good = replyFrame("011R00,0028");
    for (std::size_t count = 0; count <= maxReplyLength; ++count) {
        for (int round = 0; round < 50; ++round) {
            std::vector<std::uint8_t> exact(count);
            for (std::size_t i = 0; i < count; ++i) {
                // Half the rounds start from the good frame so that most bytes match.
                exact[i] = round % 2 && i < good.size() && byte(random) > 8
                               ? good[i]
                               : static_cast<std::uint8_t>(byte(random));
            }
            // A round can reproduce the good frame, since at its length of 16 the odd rounds keep
            // each byte with a chance of 247 in 256. The expected result is therefore worked out
            // from the bytes, with the check digits compared regardless of case, and not assumed
            // to be false.
            bool same = count == good.size();
            for (std::size_t i = 0; same && i < count; ++i) {
                same = i == 13 || i == 14 ? std::tolower(exact[i]) == std::tolower(good[i])
                                          : exact[i] == good[i];
            }
            EXPECT_EQ(checkReply(readOf0110, exact).normal, same);
        }
    }
}

}  // namespace
}  // namespace kav::link

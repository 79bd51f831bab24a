#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "link/frame_codec.h"

namespace kav::link {
namespace {

std::string asText(const std::uint8_t* bytes, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(bytes), n);
}

// Frames are built into a poisoned buffer so a short or overlong frame shows up.
struct Built {
    int code;
    std::array<std::uint8_t, frameBufferSize> buffer;
};

Built read(int address, int sub, std::string_view digits, int count) {
    Built b{0, {}};
    b.buffer.fill(0xAA);
    b.code = buildReadRequest(address, sub, digits, count, b.buffer.data());
    return b;
}

Built write(int address, int sub, std::string_view reg, std::string_view value) {
    Built b{0, {}};
    b.buffer.fill(0xAA);
    b.code = buildWriteRequest(address, sub, reg, value, b.buffer.data());
    return b;
}

bool untouchedFrom(const Built& b, std::size_t from) {
    for (std::size_t i = from; i < b.buffer.size(); ++i) {
        if (b.buffer[i] != 0xAA) return false;
    }
    return true;
}

TEST(FrameCodecRequests, ReadFramesMatchTheWorkedExamples) {
    struct Case {
        int address;
        std::string_view digits;
        std::string frame;
    };
    const Case cases[] = {
        {1, "110",
         "\x02"
         "011R01100\x03"
         "DB\r"},
        {99, "120",
         "\x02"
         "631R01200\x03"
         "E4\r"},
        {10, "120",
         "\x02"
         "0A1R01200\x03"
         "EC\r"},
    };
    for (const Case& c : cases) {
        const Built b = read(c.address, 1, c.digits, 1);
        ASSERT_EQ(b.code, 0) << c.frame;
        EXPECT_EQ(asText(b.buffer.data(), readRequestLength), c.frame);
        EXPECT_TRUE(untouchedFrom(b, readRequestLength)) << c.frame;
    }
    // The count field is count - 1.
    EXPECT_EQ(read(1, 9, "1FF", 10).buffer[9], '9');
    EXPECT_EQ(read(1, 9, "1FF", 10).buffer[3], '9');
}

TEST(FrameCodecRequests, WriteFramesMatchTheWorkedExamples) {
    struct Case {
        int address;
        std::string_view reg;
        std::int16_t value;
        std::string frame;
    };
    const Case cases[] = {
        {1, "012B", 0,
         "\x02"
         "011W012B0,0000\x03"
         "DF\r"},
        {1, "012E", 100,
         "\x02"
         "011W012E0,0064\x03"
         "EC\r"},
    };
    for (const Case& c : cases) {
        const Built b = write(c.address, 1, c.reg, formatValue(c.value));
        ASSERT_EQ(b.code, 0) << c.frame;
        EXPECT_EQ(asText(b.buffer.data(), writeRequestLength), c.frame);
        EXPECT_TRUE(untouchedFrom(b, writeRequestLength)) << c.frame;
    }
}

TEST(FrameCodecRequests, ReadArgumentsAreCheckedInOrderAndLeaveTheOutputAlone) {
    struct Case {
        int address, sub;
        std::string_view digits;
        int count;
        int code;
    };
    const Case cases[] = {
        {0, 0, "0120", 0, 1},  {100, 1, "120", 1, 1}, {-1, 1, "120", 1, 1}, {1, 0, "0120", 11, 2},
        {99, 10, "120", 1, 2}, {1, 1, "0120", 0, 3},  {1, 1, "120", 11, 3}, {1, 1, "0120", 1, 4},
        {1, 1, "12", 1, 4},    {1, 1, "", 1, 4},
    };
    for (const Case& c : cases) {
        const Built b = read(c.address, c.sub, c.digits, c.count);
        EXPECT_EQ(b.code, c.code) << c.address << ' ' << c.sub << ' ' << c.digits << ' ' << c.count;
        EXPECT_TRUE(untouchedFrom(b, 0));
    }
}

TEST(FrameCodecRequests, WriteArgumentsAreCheckedInOrderAndLeaveTheOutputAlone) {
    struct Case {
        int address, sub;
        std::string_view reg, value;
        int code;
    };
    const Case cases[] = {
        {100, 10, "01200", "00000", 1}, {-1, 1, "0120", "0000", 1}, {0, 1, "0120", "0000", 1},
        {99, 10, "01200", "00000", 2},  {1, 0, "0120", "0000", 2},  {1, 9, "01200", "00000", 3},
        {1, 1, "120", "0000", 3},       {1, 1, "0120", "00000", 4}, {1, 1, "0120", "FF", 4},
    };
    for (const Case& c : cases) {
        const Built b = write(c.address, c.sub, c.reg, c.value);
        EXPECT_EQ(b.code, c.code) << c.address << ' ' << c.sub << ' ' << c.reg << ' ' << c.value;
        EXPECT_TRUE(untouchedFrom(b, 0));
    }
}

TEST(FrameCodecValues, FormatAndReplyValueAgreeOnEverySixteenBitValue) {
    struct Case {
        std::int16_t value;
        const char* text;
    };
    const Case cases[] = {{-2, "FFFE"},    {-1, "FFFF"},     {1000, "03E8"}, {0, "0000"},
                          {32767, "7FFF"}, {-32768, "8000"}, {-3, "FFFD"},   {171, "00AB"}};
    for (const Case& c : cases) EXPECT_EQ(formatValue(c.value), c.text);

    std::string reply =
        "\x02"
        "011R00,0000\x03"
        "00\r";
    for (int v = -32768; v <= 32767; ++v) {
        const std::string text = formatValue(static_cast<std::int16_t>(v));
        reply.replace(8, 4, text);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(reply.data());
        ASSERT_EQ(replyValue(bytes), v) << text;
        ASSERT_EQ(replyValue(bytes, reply.size()), v) << text;
    }
}

TEST(FrameCodecValues, HexConversionStopsAtTheFirstNonHexCharacterOrTheEndOfTheReply) {
    struct Case {
        std::string field;  // offsets 8.. of the reply; the reply ends with the field
        std::int16_t value;
    };
    const Case cases[] = {
        {"12G4", 0x12},
        {"G123", 0},
        {"\x03"
         "123",
         0},
        {"00ff", 0xFF},
        {"1 23", 1},
        {"-001", 0},
        {"12", 0x12},
        {"", 0},
        {"ABC", 0xABC},
        {"7FFF9", 0x7FFF},
    };
    for (const Case& c : cases) {
        const std::string reply =
            "\x02"
            "011R00," +
            c.field;
        EXPECT_EQ(replyValue(reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()),
                  c.value)
            << c.field;
    }
}

TEST(FrameCodecReplies, OnlyTheCharacterAtOffsetSixDecidesANormalReply) {
    struct Case {
        std::string reply;
        bool normal;
    };
    const Case cases[] = {
        {"", false},
        {"\x02"
         "011R0",
         false},            // 6 bytes
        {"000000", false},  // 6 bytes, all '0'
        {"\x02"
         "011R00",
         true},  // 7 bytes
        {"\x02"
         "011R01,0000\x03",
         false},
        {"??????0", true},
        {"\x02"
         "011W0 \x03"
         "00\r",
         false},
        {std::string(90, '0'), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            replyIsNormal(reinterpret_cast<const std::uint8_t*>(c.reply.data()), c.reply.size()),
            c.normal)
            << c.reply;
    }
}

TEST(FrameCodecReplies, AReadReplyIsNormalOnlyWithItsWholeValueField) {
    struct Case {
        std::string reply;
        bool normal;
    };
    const Case cases[] = {
        {"\x02"
         "011R00,0028\x03"
         "F5\r",
         true},
        {"\x02"
         "011R00,0028",
         true},  // the value is all the tool reads
        {"\x02"
         "011R00,ffFF\x03",
         true},
        {"\x02"
         "011R00",
         false},
        {"\x02"
         "011R00,",
         false},  // cut after the comma
        {"\x02"
         "011R00,002",
         false},  // cut inside the value
        {"\x02"
         "011R00,002\x03"
         "F5\r",
         false},  // three digits
        {"\x02"
         "011R00, 028\x03",
         false},
        {"\x02"
         "011R00,-001\x03",
         false},
        {"\x02"
         "011R01,0028\x03",
         false},  // error code, however good the value
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readReplyIsNormal(reinterpret_cast<const std::uint8_t*>(c.reply.data()),
                                    c.reply.size()),
                  c.normal)
            << c.reply;
    }
}

// Arbitrary replies of every length the receive allows, each in a buffer of exactly its size
// (the sanitizer build catches a read past it), and the bytes after the reply never matter.
TEST(FrameCodecReplies, ArbitraryRepliesAreJudgedOnlyByTheBytesThatArrived) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t count = 0; count <= maxReplyLength; ++count) {
        for (int round = 0; round < 20; ++round) {
            std::vector<std::uint8_t> exact(count);
            for (auto& b : exact)
                b = static_cast<std::uint8_t>(round % 2 ? byte(random) : "0A"[byte(random) & 1]);
            if (count > 6 && round % 4 == 0) exact[6] = '0';

            const bool normal = replyIsNormal(exact.data(), count);
            EXPECT_EQ(normal, count >= 7 && exact[6] == '0');
            const std::int16_t value = replyValue(exact.data(), count);

            std::array<std::uint8_t, frameBufferSize> padded;
            padded.fill(static_cast<std::uint8_t>('F'));
            std::copy(exact.begin(), exact.end(), padded.begin());
            EXPECT_EQ(replyIsNormal(padded.data(), count), normal);
            EXPECT_EQ(replyValue(padded.data(), count), value);
            if (count >= 12) {
                EXPECT_EQ(replyValue(padded.data()), value);
            }
        }
    }
}

}  // namespace
}  // namespace kav::link

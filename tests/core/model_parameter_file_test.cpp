/*
 * Pins down the 120-byte parameter record: its layout, what a read accepts and what a rejected
 * read leaves alone. The tests encode or write a known set of values, in places alter the bytes,
 * and read them into a store filled with sentinels, so that a skipped or misplaced field shows.
 * Expected results come from literal bytes or from a small independent reader as well as from the
 * encoder. The read outcomes expected here are success, invalid data and cannot open, and only
 * success may change the store.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>

#include "model/catalogue.h"
#include "model/parameter_file.h"
#include "model_temp_folder.h"

namespace kav::model {
namespace {

using testing::bytesOf;
using testing::TempFolder;

// The length is passed explicitly because the record holds zero bytes, which would end a C string
// early.
std::string asString(const std::array<std::uint8_t, parameterFileSize>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Reads a little-endian word. The casts keep a negative char from spreading its sign bits over the
// rest: FE FF gives 65534, which the caller narrows to -2 where it wants a signed value. The
// caller must make sure that offset + 1 lies inside the string.
int wordAt(const std::string& bytes, std::size_t offset) {
    return static_cast<std::uint8_t>(bytes[offset]) |
           (static_cast<std::uint8_t>(bytes[offset + 1]) << 8);
}

// Every field different, so that a value landing in the wrong field shows.
ParameterValues distinctValues() {
    ParameterValues values;
    for (std::size_t i = 0; !catalogueKav40[i].isTerminator(); ++i) {
        // Row 0 gets 300, row 1 gets -2, row 2 gets 302 and row 3 gets -4, so words of both signs
        // are covered. The arithmetic is unsigned, and the narrowing cast brings the negative
        // values back.
        values.*catalogueKav40[i].value = static_cast<std::int16_t>(i % 2 ? -1 - i : 300 + i);
    }
    // The option words are no catalogue rows, so the loop does not reach them. 0x8001 uses both
    // the top and the bottom bit of its word.
    values.currentDetectOption = 0x8001;
    values.optionFlags = 0x000F;
    return values;
}

// 77 is a value distinctValues never gives, since its rows are negative or at least 300. A field
// that a read skipped keeps 77 and fails the comparison.
ParameterValues sentinelValues() {
    ParameterValues values;
    for (std::size_t i = 0; !catalogueKav40[i].isTerminator(); ++i)
        values.*catalogueKav40[i].value = 77;
    values.currentDetectOption = 77;
    values.optionFlags = 77;
    return values;
}

// The store a file of these bytes must produce, computed straight from the layout.
ParameterValues expectedFrom(const std::string& bytes) {
    ParameterValues values;
    for (std::size_t n = 0; n < 27; ++n) {
        // Pair n has its register word at 4 + 4n and its value two bytes later: n = 0 reads offset
        // 6, n = 26 reads offset 110. The option words follow at 112 and 116.
        values.*catalogueKav40[n].value = static_cast<std::int16_t>(wordAt(bytes, 6 + 4 * n));
    }
    values.currentDetectOption = static_cast<std::uint16_t>(wordAt(bytes, 112));
    values.optionFlags = static_cast<std::uint16_t>(wordAt(bytes, 116));
    return values;
}

// All 27 rows of the KAV40 catalogue are written even for a KAV30. They keep the catalogue's
// order, which is not numeric: 011F stands between 012B and 012C.
TEST(ParameterFileLayout, AKav30FileHoldsAllTwentySevenPairs) {
    ParameterValues values;
    resetToDefaults(values, DeviceModel::KAV40);
    // Negative choices are stored in two's complement, so -2 appears as FE FF after register 012A
    // and -3 as FD FF after 012E.
    values.gradientLowerLimit = -2;
    values.currentLimiter = -3;
    values.currentDetectOption = 1;
    values.optionFlags = 0x000C;
    const std::string expected = bytesOf({
        0x1E, 0x00, 0x00, 0x00, 0x20, 0x01, 0x00, 0x00, 0x22, 0x01, 0x00, 0x00, 0x23, 0x01, 0x00,
        0x00, 0x24, 0x01, 0x00, 0x00, 0x25, 0x01, 0x00, 0x00, 0x26, 0x01, 0x00, 0x00, 0x27, 0x01,
        0x00, 0x00, 0x28, 0x01, 0x00, 0x00, 0x29, 0x01, 0x00, 0x00, 0x2A, 0x01, 0xFE, 0xFF, 0x2B,
        0x01, 0x00, 0x00, 0x1F, 0x01, 0xE8, 0x03, 0x2C, 0x01, 0x0A, 0x00, 0x2D, 0x01, 0x0A, 0x00,
        0x2E, 0x01, 0xFD, 0xFF, 0x2F, 0x01, 0x00, 0x00, 0x30, 0x01, 0x00, 0x00, 0x31, 0x01, 0x00,
        0x00, 0x32, 0x01, 0x00, 0x00, 0x33, 0x01, 0xC8, 0x00, 0x34, 0x01, 0x0A, 0x00, 0x35, 0x01,
        0x00, 0x00, 0x36, 0x01, 0x00, 0x00, 0x37, 0x01, 0x00, 0x00, 0x38, 0x01, 0xE8, 0x03, 0x3D,
        0x01, 0x00, 0x00, 0x3F, 0x01, 0x01, 0x00, 0x01, 0x00, 0x11, 0x11, 0x0C, 0x00, 0x11, 0x11,
    });
    EXPECT_EQ(asString(encodeParameterFile(values, DeviceModel::KAV30)), expected);

    TempFolder folder;
    ASSERT_TRUE(writeParameterFile(folder / "k30.kav", values, DeviceModel::KAV30));
    EXPECT_EQ(folder.read("k30.kav"), expected);
}

// Codes 0 and 1 have tags of their own, while the others tried, 2, 7 and -1, share 0x00B4. An
// unknown code therefore does not survive the round trip but comes back as KAV30E.
TEST(ParameterFileLayout, TagFollowsTheModelAndTheFileReadsBackAsWritten) {
    const struct {
        int code;
        int tag;
        DeviceModel readModel;
    } cases[] = {
        {0, 0x0028, DeviceModel::KAV40},   {1, 0x001E, DeviceModel::KAV30},
        {2, 0x00B4, DeviceModel::KAV30E},  {7, 0x00B4, DeviceModel::KAV30E},
        {-1, 0x00B4, DeviceModel::KAV30E},
    };
    TempFolder folder;
    const ParameterValues written = distinctValues();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(
            writeParameterFile(folder / "p.kav", written, static_cast<DeviceModel>(c.code)));
        const std::string bytes = folder.read("p.kav");
        ASSERT_EQ(bytes.size(), 120u);
        EXPECT_EQ(wordAt(bytes, 0), c.tag);
        ParameterValues read = sentinelValues();
        const ParameterFileRead result = readParameterFile(folder / "p.kav", read);
        EXPECT_EQ(result.outcome, ParameterFileOutcome::success);
        EXPECT_EQ(result.model, c.readModel);
        EXPECT_EQ(read, written);
    }
}

TEST(ParameterFileRead, TakesValuesByPositionIgnoringTheUncheckedWords) {
    std::string bytes = asString(encodeParameterFile(distinctValues(), DeviceModel::KAV40));
    for (std::size_t n = 0; n < 27; ++n) bytes[4 + 4 * n] = bytes[5 + 4 * n] = 0;  // registers
    // These bytes belong to the word after the tag and to the words after each option word. A read
    // must not depend on them.
    bytes[2] = bytes[114] = bytes[119] = '\x55';
    TempFolder folder;
    folder.write("p.kav", bytes);
    ParameterValues read = sentinelValues();
    EXPECT_EQ(readParameterFile(folder / "p.kav", read).outcome, ParameterFileOutcome::success);
    EXPECT_EQ(read, distinctValues());
}

TEST(ParameterFileRead, RejectsWrongLengthsAndTagsWithoutChangingAValue) {
    const std::string valid = asString(encodeParameterFile(distinctValues(), DeviceModel::KAV30));
    // Changes only the two tag bytes of a valid record, so a rejection can come from nothing but
    // the tag.
    auto tagged = [&](int lo, int hi) {
        std::string b = valid;
        b[0] = static_cast<char>(lo);
        b[1] = static_cast<char>(hi);
        return b;
    };
    // The lengths sit on both sides of 120 and well beyond it. Tag 0x01B4 has the low byte of a
    // valid tag, so it passes only if the high byte is ignored.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"119 bytes", valid.substr(0, 119)},
        {"121 bytes", valid + '\0'},
        {"200 bytes", valid + std::string(80, '\0')},
        {"500 bytes", valid + std::string(380, 'x')},
        {"tag 0", tagged(0x00, 0x00)},
        {"tag 0x0029", tagged(0x29, 0x00)},
        {"big-endian tag", tagged(0x00, 0x28)},
        {"tag 0x01B4", tagged(0xB4, 0x01)},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("bad.kav", c.bytes);
        ParameterValues values = sentinelValues();
        EXPECT_EQ(readParameterFile(folder / "bad.kav", values).outcome,
                  ParameterFileOutcome::invalidData);
        EXPECT_EQ(values, sentinelValues());
    }
}

TEST(ParameterFileRead, CannotOpenWhatIsNotAReadableFile) {
    TempFolder folder;
    folder.write("held.kav", asString(encodeParameterFile(distinctValues(), DeviceModel::KAV40)));
    // flock locks belong to the open file description, so this lock conflicts with a second open
    // even within the same process. The descriptor has to stay open until the loop is done.
    const int fd = ::open((folder / "held.kav").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::mkfifo((folder / "fifo.kav").c_str(), 0644), 0);  // must not hang the tool
    for (const std::string& path : {folder / "missing.kav", folder.path(), std::string(),
                                    folder / "held.kav", folder / "fifo.kav"}) {
        SCOPED_TRACE(path);
        ParameterValues values = sentinelValues();
        EXPECT_EQ(readParameterFile(path, values).outcome, ParameterFileOutcome::cannotOpen);
        EXPECT_EQ(values, sentinelValues());
    }
    ::close(fd);
}

// The old content is longer than the record, so a write that did not cut the file would leave 380
// stale bytes, and the next read would reject the length.
TEST(ParameterFileWrite, SavingOverALongerFileLeavesExactlyTheRecord) {
    TempFolder folder;
    folder.write("p.kav", std::string(500, '\x28'));
    ASSERT_TRUE(writeParameterFile(folder / "p.kav", distinctValues(), DeviceModel::KAV40));
    EXPECT_EQ(folder.read("p.kav"),
              asString(encodeParameterFile(distinctValues(), DeviceModel::KAV40)));
    ParameterValues read;
    EXPECT_EQ(readParameterFile(folder / "p.kav", read).outcome, ParameterFileOutcome::success);
    // The folders in this path were not created, and the write must report that instead of making
    // them.
    EXPECT_FALSE(writeParameterFile(folder / "no/such/p.kav", read, DeviceModel::KAV40));
}

TEST(ParameterFileRead, AnyContentGivesOneOutcomeAndChangesValuesOnlyOnSuccess) {
    const int tags[] = {0x0028, 0x001E, 0x00B4};
    std::mt19937 random(1215);
    TempFolder folder;
    int accepted = 0;
    for (int round = 0; round < 300; ++round) {
        // Lengths cluster around 120, and about half of the strings long enough get a real tag.
        // Roughly one round in eight is thus valid, some 37 of 300; purely random bytes would
        // almost never be.
        const std::size_t lengths[] = {119, 120, 121, random() % 260};
        std::string bytes(lengths[random() % 4], '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        const bool tagged = bytes.size() >= 2 && random() % 2 == 0;
        if (tagged) {
            const int tag = tags[random() % 3];
            bytes[0] = static_cast<char>(tag);
            bytes[1] = 0;
        }
        // Judged from the final bytes and not from the tagged flag, because random bytes can form
        // a valid tag by chance. The length is tested first, so wordAt never reads past a short
        // string.
        const bool valid =
            bytes.size() == 120 &&
            (wordAt(bytes, 0) == 0x28 || wordAt(bytes, 0) == 0x1E || wordAt(bytes, 0) == 0xB4);
        folder.write("r.kav", bytes);

        ParameterValues values = sentinelValues();
        const ParameterFileRead result = readParameterFile(folder / "r.kav", values);
        SCOPED_TRACE(::testing::Message() << "round " << round << ", " << bytes.size() << " bytes");
        if (valid) {
            ++accepted;
            EXPECT_EQ(result.outcome, ParameterFileOutcome::success);
            EXPECT_EQ(values, expectedFrom(bytes));
        } else {
            EXPECT_EQ(result.outcome, ParameterFileOutcome::invalidData);
            EXPECT_EQ(values, sentinelValues());
        }
    }
    // The mix must hold both kinds, or half of the behaviour went unexercised.
    EXPECT_GT(accepted, 10);
    EXPECT_LT(accepted, 290);
}

}  // namespace
}  // namespace kav::model

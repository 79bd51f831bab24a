/*
 * Checks the 24-byte settings record and the loading and saving around it. The codec tests fix
 * each field's offset and show that a record of any length decodes, with missing bytes as zero and
 * extra ones ignored. The fixture tests then run load and save on a temporary folder, with
 * messages collected in a list instead of being shown. A missing file is created with defaults, a
 * file that cannot be opened gives defaults and a message, and other content is taken as it
 * stands.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <random>
#include <string>

#include "model/settings_file.h"
#include "model_temp_folder.h"
#include "support/scripted_messages.h"

namespace kav::model {
namespace {

using kav::testing::ScriptedMessages;
using testing::bytesOf;
using testing::TempFolder;

// Little-endian words: port 1, baud rate 0x2580 = 9600, parity 1, timeout 100, stop bits 1,
// address 1, model 0, no port offset, interval 10, a four-byte duration 0x258 = 600 and protocol
// 1.
const std::string freshFile =
    bytesOf({0x01, 0x00, 0x80, 0x25, 0x01, 0x00, 0x64, 0x00, 0x01, 0x00, 0x01, 0x00,
             0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x58, 0x02, 0x00, 0x00, 0x01, 0x00});
// The two texts differ only in the colon, half-width with a space on load and full-width on save.
// The tests compare them exactly, so they must not be merged.
const std::string loadFailed = "ｼｽﾃﾑｴﾗｰ: inifile を新規作成できません";
const std::string saveFailed = "ｼｽﾃﾑｴﾗｰ：inifile を新規作成できません";

std::string asString(const std::array<std::uint8_t, settingsFileSize>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Starts from values that no case expects, so a field the decoder leaves untouched is noticed.
// Even an empty record has to overwrite them.
CommSettings decoded(const std::string& bytes, DeviceModel& model) {
    CommSettings s{.port = 99, .recordDuration = 99};
    model = static_cast<DeviceModel>(99);
    decodeSettings(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), s, model);
    return s;
}

// Spelled out because CommSettings{} carries the defaults, not zeros.
CommSettings allZero() { return CommSettings{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }

TEST(SettingsCodec, DefaultsEncodeAsTheFreshFile) {
    EXPECT_EQ(asString(encodeSettings(CommSettings{}, DeviceModel::KAV40)), freshFile);
}

TEST(SettingsCodec, EveryFieldSitsAtItsOffset) {
    // The order in the file is not that of the struct: timeout comes before stop bits, and the
    // port offset follows the model code. The duration takes four bytes, since 86400 = 0x15180
    // does not fit in a word.
    const CommSettings s{.port = 3,
                         .portPlus12 = 1,
                         .baudRate = 19200,
                         .parity = 3,
                         .stopBits = 2,
                         .timeoutMs = 200,
                         .deviceAddress = 99,
                         .protocol = 0,
                         .sampleInterval = 300,
                         .recordDuration = 86400};
    const std::string bytes = asString(encodeSettings(s, DeviceModel::KAV30E));
    EXPECT_EQ(bytes,
              bytesOf({0x03, 0x00, 0x00, 0x4B, 0x03, 0x00, 0xC8, 0x00, 0x02, 0x00, 0x63, 0x00,
                       0x02, 0x00, 0x01, 0x00, 0x2C, 0x01, 0x80, 0x51, 0x01, 0x00, 0x00, 0x00}));
    DeviceModel model{};
    EXPECT_EQ(decoded(bytes, model), s);
    EXPECT_EQ(model, DeviceModel::KAV30E);
}

TEST(SettingsCodec, DecodesShortLongAndOutOfRangeRecordsAsRead) {
    std::string longer = freshFile + std::string(6, '\x7F');
    longer[12] = 7;  // a model code the tool does not know is kept for the form to map
    // Three bytes fill the port and half of the baud rate. The missing upper half counts as zero,
    // which gives 0x0080 = 128.
    CommSettings port1 = allZero();
    port1.port = 1;
    port1.baudRate = 0x80;
    // Stored words are signed: FF FF reads as -1 and 00 80 as -32768. The decoder passes them on
    // without a range check.
    CommSettings negative = allZero();
    negative.port = -1;
    negative.recordDuration = -1;
    negative.protocol = -32768;
    const struct {
        const char* what;
        std::string bytes;
        CommSettings settings;
        int model;
    } cases[] = {
        {"empty", "", allZero(), 0},
        {"three bytes", bytesOf({0x01, 0x00, 0x80}), port1, 0},
        {"30 bytes", longer, CommSettings{}, 7},
        {"sign-extended", bytesOf({0xFF, 0xFF, 0, 0, 0, 0, 0,    0,    0,    0,    0,    0,
                                   0,    0,    0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x80}),
         negative, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceModel model{};
        EXPECT_EQ(decoded(c.bytes, model), c.settings);
        EXPECT_EQ(static_cast<int>(model), c.model);
    }
}

WorkingPaths settingsIn(const TempFolder& folder) {
    WorkingPaths paths;
    paths.sharedFolder = folder.path();
    paths.settingsPath = folder / "KavTool.ini";
    return paths;
}

class SettingsFileTest : public ::testing::Test {
protected:
    // The folder must be declared before the paths, because members are initialised in this order
    // and the paths are built from it.
    TempFolder folder;
    WorkingPaths paths = settingsIn(folder);
    ScriptedMessages messages;
    // These values and the model differ from the defaults, so a load that changes nothing is
    // noticed.
    CommSettings settings{.port = 5, .baudRate = 19200, .deviceAddress = 42};
    DeviceModel model = DeviceModel::KAV30;

    void load() { loadSettings(paths, settings, model, messages); }
    void save() { saveSettings(paths, settings, model, messages); }
};

TEST_F(SettingsFileTest, FirstStartUsesTheDefaultsAndCreatesTheFreshFile) {
    load();
    EXPECT_EQ(settings, CommSettings{});
    EXPECT_EQ(model, DeviceModel::KAV40);
    EXPECT_EQ(folder.read("KavTool.ini"), freshFile);
    EXPECT_TRUE(messages.shown.empty());
}

// An empty file is not a missing one: it decodes to zeros instead of the defaults, and load does
// not repair it. Model code 0 is KAV40, so the saved record is 24 zero bytes.
TEST_F(SettingsFileTest, AnEmptyFileLoadsAsZerosAndIsRewrittenOnlyOnSave) {
    folder.write("KavTool.ini", "");
    load();
    EXPECT_EQ(settings, allZero());
    EXPECT_EQ(model, DeviceModel::KAV40);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(folder.read("KavTool.ini"), "");
    save();
    EXPECT_EQ(folder.read("KavTool.ini"), std::string(24, '\0'));
}

TEST_F(SettingsFileTest, ALongerFileIsReadThenSavedAsTwentyFourBytes) {
    std::string longer = freshFile + "xxxxxx";
    // Byte 12 is the low byte of the model code. The unknown code 7 has to survive both the load
    // and the save.
    longer[12] = 7;
    folder.write("KavTool.ini", longer);
    load();
    EXPECT_EQ(settings, CommSettings{});
    EXPECT_EQ(static_cast<int>(model), 7);
    save();
    EXPECT_EQ(folder.read("KavTool.ini"), asString(encodeSettings(CommSettings{}, model)));
}

TEST_F(SettingsFileTest, SavedSettingsSurviveTheNextStart) {
    settings.recordDuration = 86400;
    settings.protocol = 0;
    save();
    // The duration sits at offset 18, low byte first.
    EXPECT_EQ(folder.read("KavTool.ini").substr(18, 4), bytesOf({0x80, 0x51, 0x01, 0x00}));
    const CommSettings saved = settings;
    // Clears the state in memory, so that what load brings back can come only from the file.
    settings = {};
    model = DeviceModel::KAV40;
    load();
    EXPECT_EQ(settings, saved);
    EXPECT_EQ(model, DeviceModel::KAV30);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SettingsFileTest, AFileHeldByAnotherProgramGivesDefaultsAndStaysUnchanged) {
    folder.write("KavTool.ini", "held content");
    // The lock is held through a separate open, so it conflicts with the one in load, although
    // both are in the same process. The content must stay, as the defaults are written only when
    // the file is missing.
    const int fd = ::open((folder / "KavTool.ini").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    load();
    ::close(fd);
    EXPECT_EQ(settings, CommSettings{});
    EXPECT_EQ(model, DeviceModel::KAV40);
    EXPECT_EQ(messages.shown, std::vector<std::string>{loadFailed});
    EXPECT_EQ(folder.read("KavTool.ini"), "held content");
}

TEST_F(SettingsFileTest, APlantedLinkIsNotFollowed) {
    TempFolder elsewhere;
    elsewhere.write("victim", "precious");
    // The settings path itself becomes a link to a file in another folder. Load must not take its
    // content, and save must leave the target alone while the path ends up holding a proper
    // record.
    ASSERT_EQ(::symlink((elsewhere / "victim").c_str(), paths.settingsPath.c_str()), 0);
    load();
    EXPECT_EQ(settings, CommSettings{});
    save();
    EXPECT_EQ(elsewhere.read("victim"), "precious");
    EXPECT_EQ(folder.read("KavTool.ini"), asString(encodeSettings(settings, model)));
}

TEST_F(SettingsFileTest, WithoutASettingsPathLoadAndSaveReportTheirOwnTexts) {
    paths = {};
    load();
    EXPECT_EQ(settings, CommSettings{});
    save();
    EXPECT_EQ(messages.shown, (std::vector<std::string>{loadFailed, saveFailed}));
}

TEST_F(SettingsFileTest, AMissingFolderIsReportedOnLoadAndSave) {
    // Only the file may be created, not its folder, so both calls fail and each reports its own
    // text.
    paths.settingsPath = folder / "gone/KavTool.ini";
    load();
    save();
    EXPECT_EQ(messages.shown, (std::vector<std::string>{loadFailed, saveFailed}));
}

TEST_F(SettingsFileTest, AnyContentOfAnyLengthLoadsAsItsFirstBytes) {
    // The fixed seed makes a failing round repeatable. Lengths run from 0 to 299, so empty, short
    // and overlong files all occur.
    std::mt19937 random(20261215);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(random() % 300, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        folder.write("KavTool.ini", bytes);
        load();
        DeviceModel expectedModel{};
        // The expected values come from the decoder itself, so this checks that load hands it the
        // file's bytes unchanged; the offsets are covered by the codec tests.
        EXPECT_EQ(settings, decoded(bytes, expectedModel)) << bytes.size() << " bytes";
        EXPECT_EQ(model, expectedModel);
    }
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace kav::model

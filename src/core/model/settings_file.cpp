/*
 * Keeps the communication settings and the current model in a 24-byte file. Loading splits the
 * path into folder and entry name, reads the entry and decodes it; if that fails, it falls back to
 * defaults and tries to write them out as a new file. Saving encodes the same layout and replaces
 * the file. Encoding and decoding must agree on each offset, since the bytes carry no tag or
 * version. Write failures reach the user as messages and are not returned to the caller.
 */
#include "model/settings_file.h"

#include <algorithm>
#include <string>

#include "model/model_texts.h"
#include "model/shared_folder.h"

namespace kav::model {

namespace {

// Loading reads at most this much, as the original buffer did; only the first 24 bytes count.
constexpr std::size_t settingsReadLimit = 260;

// Keeps the low 16 bits, so values from -32768 to 32767 survive the round trip through get16; -2
// is stored as FE FF.
void put16(std::uint8_t* at, int value) {
    const auto v = static_cast<std::uint16_t>(value);
    at[0] = static_cast<std::uint8_t>(v & 0xFF);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

// Written byte by byte because the field starts at offset 18, which is not a multiple of 4, and
// the order must not depend on the host: 0x01020304 is stored as 04 03 02 01.
void put32(std::uint8_t* at, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

int get16(const std::uint8_t* at) {
    // The signed cast brings the sign back: FE FF gives 65534, then -2.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

std::int32_t get32(const std::uint8_t* at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return static_cast<std::int32_t>(v);
}

// The settings file's folder and entry name, from its path.
struct FolderEntry {
    std::string folder;
    std::string name;
};

FolderEntry splitSettingsPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // Loading and writing both take empty parts as a path they cannot use.
    if (slash == std::string::npos) return {};
    // Directly under the root the slash itself is the folder: "/x" gives "/" and "x". Cutting it
    // off would leave an empty folder, which is refused.
    return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

bool writeSettingsFile(const std::string& path, const CommSettings& settings,
                       DeviceModel currentModel) {
    const FolderEntry entry = splitSettingsPath(path);
    if (entry.folder.empty() || entry.name.empty()) return false;
    const auto bytes = encodeSettings(settings, currentModel);
    return replaceFileInFolder(
        entry.folder, entry.name,
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

std::array<std::uint8_t, settingsFileSize> encodeSettings(const CommSettings& settings,
                                                          DeviceModel currentModel) {
    std::array<std::uint8_t, settingsFileSize> b{};
    put16(&b[0], settings.port);
    put16(&b[2], settings.baudRate);
    put16(&b[4], settings.parity);
    put16(&b[6], settings.timeoutMs);
    put16(&b[8], settings.stopBits);
    put16(&b[10], settings.deviceAddress);
    put16(&b[12], static_cast<int>(currentModel));
    put16(&b[14], settings.portPlus12);
    put16(&b[16], settings.sampleInterval);
    put32(&b[18], settings.recordDuration);
    put16(&b[22], settings.protocol);
    return b;
}

void decodeSettings(const std::uint8_t* bytes, std::size_t count, CommSettings& settings,
                    DeviceModel& currentModel) {
    std::array<std::uint8_t, settingsFileSize> b{};
    // Short input is padded with zeros, not with defaults: 10 bytes fill the fields up to
    // stopBits, and the rest become 0, which for the model code means KAV40.
    std::copy_n(bytes, std::min(count, b.size()), b.begin());
    settings.port = get16(&b[0]);
    settings.baudRate = get16(&b[2]);
    settings.parity = get16(&b[4]);
    settings.timeoutMs = get16(&b[6]);
    settings.stopBits = get16(&b[8]);
    settings.deviceAddress = get16(&b[10]);
    // The code is kept as read, even outside 0..2, and encodeSettings writes the same number back.
    currentModel = static_cast<DeviceModel>(get16(&b[12]));
    settings.portPlus12 = get16(&b[14]);
    settings.sampleInterval = get16(&b[16]);
    settings.recordDuration = get32(&b[18]);
    settings.protocol = get16(&b[22]);
}

FolderReadStatus readSettings(const std::string& folder, std::string_view name,
                              CommSettings& settings, DeviceModel& currentModel) {
    const FolderRead read = readFileInFolder(folder, name, settingsReadLimit);
    // With any other status, both outputs stay as the caller passed them.
    if (read.status == FolderReadStatus::ok) {
        decodeSettings(reinterpret_cast<const std::uint8_t*>(read.bytes.data()), read.bytes.size(),
                       settings, currentModel);
    }
    return read.status;
}

void loadSettings(const WorkingPaths& paths, CommSettings& settings, DeviceModel& currentModel,
                  UserMessages& messages) {
    const FolderEntry entry = splitSettingsPath(paths.settingsPath);
    if (!entry.folder.empty() && !entry.name.empty() &&
        readSettings(entry.folder, entry.name, settings, currentModel) == FolderReadStatus::ok) {
        return;
    }
    // Missing, unreadable or held by another program: start from the defaults. A held file is
    // left alone, since creating refuses to replace a file someone holds.
    settings = CommSettings{};
    currentModel = DeviceModel::KAV40;
    // The defaults stay in effect in memory even when this write fails.
    if (!writeSettingsFile(paths.settingsPath, settings, currentModel)) {
        messages.showMessage(std::string(settingsCreateFailedText));
    }
}

void saveSettings(const WorkingPaths& paths, const CommSettings& settings, DeviceModel currentModel,
                  UserMessages& messages) {
    if (!writeSettingsFile(paths.settingsPath, settings, currentModel)) {
        messages.showMessage(std::string(settingsSaveFailedText));
    }
}

}  // namespace kav::model

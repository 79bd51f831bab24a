// The settings file reader, in memory and through loadSettings on a real shared folder.
// Properties: decoding takes the first 24 bytes and encoding gives them back (missing bytes as
// zeros); loading a readable file takes exactly those values, shows nothing and leaves the
// file as it was.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_input.h"
#include "model/settings_file.h"
#include "support/scripted_messages.h"

namespace {

using namespace kav;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    model::CommSettings settings;
    model::DeviceModel currentModel = model::DeviceModel::KAV30;
    model::decodeSettings(data, size, settings, currentModel);
    std::string expected(reinterpret_cast<const char*>(data),
                         std::min(size, model::settingsFileSize));
    expected.resize(model::settingsFileSize, '\0');
    const auto encoded = model::encodeSettings(settings, currentModel);
    KAV_FUZZ_CHECK(std::string(encoded.begin(), encoded.end()) == expected);

    model::WorkingPaths paths;
    paths.sharedFolder = fuzz::scratchFolder();
    paths.settingsPath = fuzz::scratchFolder() + "/KavTool.ini";
    const std::string file(reinterpret_cast<const char*>(data), size);
    fuzz::rewriteFile(paths.settingsPath, file);
    model::CommSettings loaded;
    model::DeviceModel loadedModel = model::DeviceModel::KAV40;
    kav::testing::ScriptedMessages messages;
    model::loadSettings(paths, loaded, loadedModel, messages);
    KAV_FUZZ_CHECK(messages.shown.empty());
    KAV_FUZZ_CHECK(loaded == settings && loadedModel == currentModel);
    KAV_FUZZ_CHECK(readAll(paths.settingsPath) == file);
    return 0;
}

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "commands/tool_start.h"
#include "model/catalogue.h"
#include "model/settings_file.h"
#include "model/working_paths.h"
#include "support/scripted_messages.h"
#include "support/temp_folder.h"

namespace kav::commands {
namespace {

using model::DeviceModel;

// The start reads the settings of the shared folder, or creates them, and lays the form out for
// their model with its defaults; a code the tool does not know is laid out as the KAV30E.
TEST(ToolStart, PathsSettingsAndDefaultsOfTheStoredModel) {
    const struct {
        std::optional<DeviceModel> stored;  // none: no settings file yet
        DeviceModel layout;
    } cases[] = {{std::nullopt, DeviceModel::KAV40},
                 {DeviceModel::KAV30, DeviceModel::KAV30},
                 {static_cast<DeviceModel>(5), DeviceModel::KAV30E}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.layout));
        testing::TempFolder folder;
        testing::ScriptedMessages messages;
        if (c.stored) {
            const model::WorkingPaths paths =
                model::resolveWorkingPaths("/opt/kavtool/kavtool", folder.path(), messages);
            model::CommSettings settings;
            settings.deviceAddress = 7;
            model::saveSettings(paths, settings, *c.stored, messages);
        }
        ToolState state;
        state.values.slowUpTime = -1;
        const DeviceModel layout =
            startTool(state, "/opt/kavtool/kavtool", folder.path(), messages);
        EXPECT_EQ(layout, c.layout);
        EXPECT_EQ(state.paths.sharedFolder, folder.path());
        EXPECT_EQ(state.paths.programFolder, "/opt/kavtool/");
        EXPECT_TRUE(std::filesystem::exists(folder.path() + "/KavTool.ini"));
        if (c.stored) {
            EXPECT_EQ(state.settings.deviceAddress, 7);
        }
        EXPECT_EQ(state.values.slowUpTime, 10);  // the default of every model
        EXPECT_TRUE(messages.shown.empty());
    }
}

// kavctl's start takes the same settings, model and defaults but never creates or changes the
// file; one it cannot use (here a folder in its place) gives the defaults and says so.
TEST(ToolStart, ReadOnlyStartTakesTheStoredSettingsAndWritesNothing) {
    enum class File { none, stored, unusable };
    const struct {
        File file;
        DeviceModel layout;
        model::FolderReadStatus status;
        int address;
    } cases[] = {{File::none, DeviceModel::KAV40, model::FolderReadStatus::missing, 1},
                 {File::stored, DeviceModel::KAV30E, model::FolderReadStatus::ok, 7},
                 {File::unusable, DeviceModel::KAV40, model::FolderReadStatus::unusable, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.file));
        testing::TempFolder folder;
        const std::string file = folder.path() + "/KavTool.ini";
        if (c.file == File::stored) {
            model::CommSettings settings;
            settings.deviceAddress = 7;
            const auto bytes = model::encodeSettings(settings, static_cast<DeviceModel>(5));
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        if (c.file == File::unusable) std::filesystem::create_directory(file);
        const auto before = c.file == File::stored ? std::filesystem::last_write_time(file)
                                                   : std::filesystem::file_time_type{};
        ToolState state;
        state.values.slowUpTime = -1;
        EXPECT_EQ(startToolReadOnly(state, folder.path()), c.status);
        EXPECT_EQ(state.currentModel, c.layout);
        EXPECT_EQ(state.settings.deviceAddress, c.address);
        EXPECT_EQ(state.values.slowUpTime, 10);
        EXPECT_EQ(std::filesystem::exists(file), c.file != File::none);
        if (c.file == File::stored) {
            EXPECT_EQ(std::filesystem::last_write_time(file), before);
        }
        EXPECT_TRUE(state.paths.sharedFolder.empty());
    }
}

}  // namespace
}  // namespace kav::commands

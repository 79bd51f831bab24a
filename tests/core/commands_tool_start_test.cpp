#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace kav::commands

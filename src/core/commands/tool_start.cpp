/*
 * Fills the tool's state before use: paths, settings, preferences and default values for the
 * windowed start, or settings and default values for the read-only one. The order matters, since
 * the loaded settings decide the model whose defaults go into the state.
 */
#include "commands/tool_start.h"

#include "model/catalogue.h"
#include "model/settings_file.h"
#include "model/tool_preferences.h"
#include "model/working_paths.h"

namespace kav::commands {

model::DeviceModel startTool(ToolState& state, const std::string& executablePath,
                             const std::string& sharedFolder, UserMessages& messages) {
    state.paths = model::resolveWorkingPaths(executablePath, sharedFolder, messages);
    // Needs the paths resolved above and must come before the reset, which takes its defaults from
    // the model loaded here.
    model::loadSettings(state.paths, state.settings, state.currentModel, messages);
    state.preferences = model::loadPreferences(state.paths.sharedFolder);
    model::resetToDefaults(state.values, state.currentModel);
    return model::layoutModel(state.currentModel);
}

ReadOnlyStart readToolStart(const std::string& sharedFolder) {
    ReadOnlyStart start;
    start.file =
        model::readSettings(sharedFolder, model::settingsFileName, start.settings, start.model);
    // `startToolReadOnly` therefore stores and resets with the laid-out model.
    start.model = model::layoutModel(start.model);
    return start;
}

model::FolderReadStatus startToolReadOnly(ToolState& state, const std::string& sharedFolder) {
    const ReadOnlyStart start = readToolStart(sharedFolder);
    state.settings = start.settings;
    state.currentModel = start.model;
    model::resetToDefaults(state.values, state.currentModel);
    return start.file;
}

}  // namespace kav::commands

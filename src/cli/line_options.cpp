/*
 * Merges the stored communication settings with the line options of a command line. Both entry
 * points do the tool's read-only start for the folder first, then complain about an unusable
 * settings file, and write the overrides last, so a value given on the command line wins over the
 * stored one.
 */
#include "cli/line_options.h"

#include "commands/tool_start.h"
#include "model/catalogue.h"
#include "model/working_paths.h"

namespace kav::cli {

namespace {

void sayWhenUnusable(model::FolderReadStatus file, const std::string& folder,
                     Complaints& complaints) {
    if (file != model::FolderReadStatus::unusable) return;
    complaints.say("cannot read " + folder + "/" + std::string(model::settingsFileName) +
                   ", using the default settings");
}

void putOverrides(const LineOptions& o, model::CommSettings& s) {
    if (o.comNumber) s.setComNumber(*o.comNumber);
    if (o.baudRate) s.baudRate = *o.baudRate;
    if (o.parity) s.parity = *o.parity;
    if (o.stopBits) s.stopBits = *o.stopBits;
    if (o.timeoutMs) s.timeoutMs = *o.timeoutMs;
    // One address replaces the stored one. With 3 and 5 given, deviceAddress stays as loaded and
    // the list is found only in the options.
    if (o.addresses && o.addresses->size() == 1) s.deviceAddress = o.addresses->front();
    // Set unconditionally, whatever the start loaded.
    s.protocol = 0;
}

}  // namespace

std::string LineOptions::folder() const {
    return sharedFolder.empty() ? std::string(model::defaultSharedFolder) : sharedFolder;
}

model::CommSettings settingsWithOverrides(const LineOptions& o, Complaints& complaints) {
    const std::string folder = o.folder();
    commands::ReadOnlyStart start = commands::readToolStart(folder);
    sayWhenUnusable(start.file, folder, complaints);
    putOverrides(o, start.settings);
    return start.settings;
}

void startWithOverrides(ToolState& state, const LineOptions& o, Complaints& complaints) {
    const std::string folder = o.folder();
    sayWhenUnusable(commands::startToolReadOnly(state, folder), folder, complaints);
    putOverrides(o, state.settings);
}

}  // namespace kav::cli

#include "cli/line_options.h"

#include "model/catalogue.h"
#include "model/settings_file.h"
#include "model/working_paths.h"

namespace kav::cli {

std::string LineOptions::folder() const {
    return sharedFolder.empty() ? std::string(model::defaultSharedFolder) : sharedFolder;
}

LoadedSettings settingsWithOverrides(const LineOptions& o, Complaints& complaints) {
    LoadedSettings loaded;
    model::CommSettings& s = loaded.settings;
    const std::string folder = o.folder();
    if (model::readSettings(folder, model::settingsFileName, s, loaded.model) ==
        model::FolderReadStatus::unusable) {
        complaints.say("cannot read " + folder + "/" + std::string(model::settingsFileName) +
                       ", using the default settings");
    }
    loaded.model = model::layoutModel(loaded.model);
    if (o.comNumber) s.setComNumber(*o.comNumber);
    if (o.baudRate) s.baudRate = *o.baudRate;
    if (o.parity) s.parity = *o.parity;
    if (o.stopBits) s.stopBits = *o.stopBits;
    if (o.timeoutMs) s.timeoutMs = *o.timeoutMs;
    if (o.addresses && o.addresses->size() == 1) s.deviceAddress = o.addresses->front();
    s.protocol = 0;
    return loaded;
}

}  // namespace kav::cli

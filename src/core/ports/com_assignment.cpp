/*
 * Compares the links COM numbers have now with the ones picked, then writes only the differences.
 * An empty string stands for no link in both steps, so it leads to unassignComPort and anything
 * else to assignComPort.
 */
#include "ports/com_assignment.h"

#include "ports/com_link.h"

namespace kav::ports {

std::string currentChoice(const ComMapEntry& entry) {
    return entry.location.viaLink() ? entry.location.linkTarget : std::string();
}

std::vector<ComChange> changesBetween(const std::vector<ComMapEntry>& map,
                                      const std::vector<std::string>& chosen) {
    std::vector<ComChange> changes;
    // Entries pair up by index, and whatever the longer list has beyond the shorter is ignored.
    for (std::size_t i = 0; i < map.size() && i < chosen.size(); ++i) {
        if (chosen[i] != currentChoice(map[i])) changes.push_back({map[i].comNumber, chosen[i]});
    }
    return changes;
}

std::vector<std::string> applyComChanges(const std::string& sharedFolder,
                                         const std::vector<ComChange>& changes) {
    std::vector<std::string> refused;
    for (const ComChange& c : changes) {
        const ComLinkResult result = c.devicePath.empty()
                                         ? unassignComPort(sharedFolder, c.comNumber)
                                         : assignComPort(sharedFolder, c.comNumber, c.devicePath);
        // A refusal does not stop the loop; later changes are still tried.
        if (result == ComLinkResult::done) continue;
        const std::string message = comLinkMessage(result, sharedFolder, c.comNumber);
        // An unwritable folder refuses every change alike: told once.
        bool told = false;
        for (const std::string& m : refused) told = told || m == message;
        if (!told) refused.push_back(message);
    }
    return refused;
}

}  // namespace kav::ports

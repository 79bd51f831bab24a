/*
 * Walks the COM numbers from lowest to highest, locating each and probing its path, so every
 * number gets a row whatever the probe says.
 */
#include "ports/com_map.h"

#include "model/line_choices.h"
#include "ports/com_link.h"

namespace kav::ports {

std::vector<ComMapEntry> comMap(const std::string& sharedFolder) {
    std::vector<ComMapEntry> map;
    for (int n = model::lowestComNumber; n <= model::highestComNumber; ++n) {
        link::PortLocation location = link::locateComPort(n, sharedFolder);
        const link::PortPresence presence = link::probePort(location.path);
        // The probe comes first because the move empties location.
        map.push_back({n, std::move(location), presence});
    }
    return map;
}

}  // namespace kav::ports

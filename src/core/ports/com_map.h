#pragma once

#include <string>
#include <vector>

#include "link/port_location.h"

namespace kav::ports {

// Where one COM number leads now and whether something is there.
struct ComMapEntry {
    int comNumber;
    link::PortLocation location;
    link::PortPresence presence;

    bool operator==(const ComMapEntry&) const = default;
};

// COM1..COM24 in order.
std::vector<ComMapEntry> comMap(const std::string& sharedFolder);

}  // namespace kav::ports

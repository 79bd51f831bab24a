#pragma once

#include <string>
#include <vector>

#include "ports/com_map.h"

namespace kav::ports {

// What the user picked for one COM number: a device path, or empty for no link.
struct ComChange {
    int comNumber;
    std::string devicePath;
};

// The choice a COM number has now: its link's target, or empty without a link.
std::string currentChoice(const ComMapEntry& entry);

// The links to write so that each COM of `map` leads where `chosen` (one per entry, in order)
// says; COM numbers whose choice is unchanged are left out.
std::vector<ComChange> changesBetween(const std::vector<ComMapEntry>& map,
                                      const std::vector<std::string>& chosen);

// What a device path offered for COMn is, told before its link is written: a folder or
// anything but a terminal device is refused; a path that is not there yet (an adapter's by-id
// name while it is unplugged) or a device already behind another COM number is taken with a
// warning.
struct TargetCheck {
    enum class Verdict { fine, warned, refused };
    Verdict verdict = Verdict::fine;
    std::string text;  // the reason or the warning; empty when fine
};
// `map`: where each COM number leads now. `sysfsRoot` tells a terminal from another device.
TargetCheck checkComTarget(const std::string& devicePath, int comNumber,
                           const std::vector<ComMapEntry>& map,
                           const std::string& sysfsRoot = "/sys");

// Writes the changes in order; returns the messages of those refused (empty: all done).
std::vector<std::string> applyComChanges(const std::string& sharedFolder,
                                         const std::vector<ComChange>& changes);

}  // namespace kav::ports

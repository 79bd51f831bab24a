#pragma once

#include <string>
#include <vector>

#include "ports/com_map.h"

namespace kav::ports {

// What the user picked for one COM number: a device path, a network line's URL
// (rfc2217://HOST:PORT, tcp://HOST:PORT), or empty for neither.
struct ComChange {
    int comNumber;
    std::string devicePath;
    // Typed as a network line: checked as one whatever it looks like, never as a device path.
    bool typedAsNetwork = false;
};

// The choice a COM number has now: its network line's URL, its link's target, or empty.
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
    enum class Finding { none, notThereYet, alreadyBehind, folder, notSerial, unreadable, badAddress };
    Verdict verdict = Verdict::fine;
    Finding finding = Finding::none;
    std::string text;    // the reason or the warning, in kavctl's words; empty when fine
    std::string detail;  // the other COM names, the system's reason or the URL's fault
};
// `map`: where each COM number leads now. `sysfsRoot` tells a terminal from another device.
TargetCheck checkComTarget(const std::string& devicePath, int comNumber,
                           const std::vector<ComMapEntry>& map,
                           const std::string& sysfsRoot = "/sys");
// The same for any choice: a URL is refused unless it parses (link/net_address), a path is
// checked as above, an empty choice is fine.
TargetCheck checkComChoice(const std::string& choice, int comNumber,
                           const std::vector<ComMapEntry>& map,
                           const std::string& sysfsRoot = "/sys");
// A choice given as a network line: fine when it parses, else refused with the parser's
// reason (text without "://" too, which checkComChoice would take for a device path).
TargetCheck checkNetworkChoice(const std::string& url);
// The window's words for a check that is not fine.
std::string targetCheckMessage(const TargetCheck& check, const std::string& choice, int comNumber);

// What the window tells before it writes the changes: the refusals (nothing is written while
// there is any) and the warnings (written all the same), each a message naming the choice.
struct ChangesReview {
    std::vector<std::string> refused;
    std::vector<std::string> warned;
};
ChangesReview reviewComChanges(const std::vector<ComChange>& changes,
                               const std::vector<ComMapEntry>& map,
                               const std::string& sysfsRoot = "/sys");

// Writes the changes in order; returns the messages of those refused (empty: all done).
std::vector<std::string> applyComChanges(const std::string& sharedFolder,
                                         const std::vector<ComChange>& changes);

}  // namespace kav::ports

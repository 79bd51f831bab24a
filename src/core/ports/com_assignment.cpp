/*
 * Works out which COM numbers were given a new choice, checks each choice against the file system
 * or the address parser, and writes the accepted form through com_link. The list from
 * changesBetween can go to reviewComChanges, which only looks, and to applyComChanges, which
 * writes. The two are not tied together: applying does not consult the review, so the caller must
 * hold back when there are refusals. No state is kept between calls; each check looks at the
 * devices afresh.
 */
#include "ports/com_assignment.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "link/net_address.h"
#include "link/port_texts.h"
#include "model/line_choices.h"
#include "ports/com_link.h"

namespace kav::ports {

// An entry that leads somewhere by neither a network line nor a link counts as empty, the same
// value that stands for no choice, so leaving it alone yields no change.
std::string currentChoice(const ComMapEntry& entry) {
    if (entry.location.viaNetwork()) return entry.location.path;
    return entry.location.viaLink() ? entry.location.linkTarget : std::string();
}

std::vector<ComChange> changesBetween(const std::vector<ComMapEntry>& map,
                                      const std::vector<std::string>& chosen) {
    std::vector<ComChange> changes;
    // Stops at the shorter list, so entries without a choice stay untouched. Choices are compared
    // as text: COM3 linked to /dev/ttyUSB0 with an empty choice gives {3, ""}, which
    // applyComChanges takes as unassign.
    for (std::size_t i = 0; i < map.size() && i < chosen.size(); ++i) {
        if (chosen[i] != currentChoice(map[i])) changes.push_back({map[i].comNumber, chosen[i]});
    }
    return changes;
}

std::vector<std::string> applyComChanges(const std::string& sharedFolder,
                                         const std::vector<ComChange>& changes) {
    std::vector<std::string> refused;
    for (const ComChange& c : changes) {
        const link::NetAddressParse network = link::looksLikeNetAddress(c.devicePath)
                                                  ? link::parseNetAddress(c.devicePath)
                                                  : link::NetAddressParse{};
        // The order matters: empty means unassign, a parsed URL becomes a network entry, and a URL
        // that failed to parse stops here as badTarget instead of being tried as a device path.
        const ComLinkResult result =
            c.devicePath.empty() ? unassignComPort(sharedFolder, c.comNumber)
            : network.address    ? assignComNetwork(sharedFolder, c.comNumber, *network.address)
            : link::looksLikeNetAddress(c.devicePath)
                ? ComLinkResult::badTarget
                : assignComPort(sharedFolder, c.comNumber, c.devicePath);
        // A refused change does not end the loop or undo earlier ones; the rest are still tried.
        if (result == ComLinkResult::done) continue;
        const std::string message = comLinkMessage(result, sharedFolder, c.comNumber);
        // An unwritable folder refuses every change alike: told once.
        bool told = false;
        // Whole texts are compared: notWritable names only the folder and collapses into one
        // message, while notALink names the link, so COM3 and COM4 are both told.
        for (const std::string& m : refused) told = told || m == message;
        if (!told) refused.push_back(message);
    }
    return refused;
}

namespace {

// A character device that sysfs files under another class than tty (/dev/null, a disk's
// raw node) is no serial line; a pseudo-terminal has no entry and passes.
bool knownNotATerminal(dev_t device, const std::string& sysfsRoot) {
    // Device 188:0 is looked up at /sys/dev/char/188:0/subsystem, a link whose last path part is
    // the class name.
    const std::string entry = sysfsRoot + "/dev/char/" + std::to_string(major(device)) + ":" +
                              std::to_string(minor(device)) + "/subsystem";
    char target[512];
    // readlink adds no terminating null, so the returned length bounds the text.
    const ssize_t length = ::readlink(entry.c_str(), target, sizeof target - 1);
    if (length <= 0) return false;
    const std::string_view cls(target, static_cast<std::size_t>(length));
    return cls.substr(cls.rfind('/') + 1) != "tty";
}

}  // namespace

TargetCheck checkComTarget(const std::string& devicePath, int comNumber,
                           const std::vector<ComMapEntry>& map, const std::string& sysfsRoot) {
    using V = TargetCheck::Verdict;
    using F = TargetCheck::Finding;
    struct stat target {};
    if (::stat(devicePath.c_str(), &target) != 0) {
        // Only ENOENT can mean an unplugged adapter; a dangling link gives it too. Other errors,
        // such as EACCES, refuse the path.
        if (errno != ENOENT) {
            const std::string reason = std::strerror(errno);
            return {V::refused, F::unreadable, devicePath + ": " + reason, reason};
        }
        return {V::warned, F::notThereYet,
                devicePath + " does not exist yet; COM" + std::to_string(comNumber) +
                    " leads there once it is plugged in",
                {}};
    }
    if (S_ISDIR(target.st_mode)) {
        return {V::refused, F::folder, devicePath + " is a folder, not a serial device", {}};
    }
    if (!S_ISCHR(target.st_mode) || knownNotATerminal(target.st_rdev, sysfsRoot)) {
        return {V::refused, F::notSerial, devicePath + " is not a serial device", {}};
    }
    std::string others;
    for (const ComMapEntry& entry : map) {
        if (entry.comNumber == comNumber) continue;
        struct stat other {};
        // Device numbers are compared, not paths, so a by-id link and /dev/ttyUSB0 match when they
        // reach the same device.
        if (::stat(entry.location.path.c_str(), &other) == 0 && S_ISCHR(other.st_mode) &&
            other.st_rdev == target.st_rdev) {
            others += (others.empty() ? "" : ", ") + entry.location.name;
        }
    }
    if (others.empty()) return {};
    return {V::warned, F::alreadyBehind, devicePath + " is already behind " + others, others};
}

TargetCheck checkComChoice(const std::string& choice, int comNumber,
                           const std::vector<ComMapEntry>& map, const std::string& sysfsRoot) {
    // Must come first: stat on an empty path fails with ENOENT and would be warned about as not
    // there yet.
    if (choice.empty()) return {};
    if (!link::looksLikeNetAddress(choice)) return checkComTarget(choice, comNumber, map, sysfsRoot);
    return checkNetworkChoice(choice);
}

TargetCheck checkNetworkChoice(const std::string& url) {
    const link::NetAddressParse parsed = link::parseNetAddress(url);
    if (parsed.address) return {};
    return {TargetCheck::Verdict::refused, TargetCheck::Finding::badAddress,
            url + ": " + parsed.reason, parsed.reason};
}

ChangesReview reviewComChanges(const std::vector<ComChange>& changes,
                               const std::vector<ComMapEntry>& map, const std::string& sysfsRoot) {
    ChangesReview review;
    for (const ComChange& c : changes) {
        // Each change is checked against the present map, not the other pending changes: swapping
        // the devices of COM3 and COM4 warns for both.
        const TargetCheck check = c.typedAsNetwork
                                      ? checkNetworkChoice(c.devicePath)
                                      : checkComChoice(c.devicePath, c.comNumber, map, sysfsRoot);
        if (check.verdict == TargetCheck::Verdict::fine) continue;
        std::vector<std::string>& list =
            check.verdict == TargetCheck::Verdict::refused ? review.refused : review.warned;
        list.push_back(model::comName(c.comNumber) + ": " +
                       targetCheckMessage(check, c.devicePath, c.comNumber));
    }
    return review;
}

std::string targetCheckMessage(const TargetCheck& check, const std::string& choice,
                               int comNumber) {
    using F = TargetCheck::Finding;
    switch (check.finding) {
        case F::none:
            return {};
        case F::notThereYet:
            return choice + " はまだありません。接続すると " + model::comName(comNumber) +
                   " はそのﾃﾞﾊﾞｲｽを使います。";
        case F::alreadyBehind:
            return choice + " は " + check.detail + " にも割り当てられています。";
        case F::folder:
            return choice + " はﾌｫﾙﾀﾞです。ｼﾘｱﾙﾎﾟｰﾄではありません。";
        case F::notSerial:
            return choice + " はｼﾘｱﾙﾎﾟｰﾄではありません。";
        case F::unreadable:
            return choice + ": " + check.detail;
        case F::badAddress:
            // Parses the choice again to get the fault, so `choice` must be the text that was
            // checked.
            return choice + ": " + link::netAddressFaultText(link::parseNetAddress(choice));
    }
    return {};
}

}  // namespace kav::ports

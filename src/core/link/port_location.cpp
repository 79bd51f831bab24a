/*
 * Works out where a COM number or a given device leads and what can be said about it without
 * opening it. locateComPort reads the shared folder anew on each call and keeps nothing, so two
 * calls can differ when an entry changes between them. The path it fills in is what probePort
 * examines and what gets opened. That one field holds either a URL or a device path, and probePort
 * tells them apart by the scheme before it touches the file system.
 */
#include "link/port_location.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "link/net_address.h"
#include "link/serial_port.h"
#include "model/file_io.h"
#include "model/line_choices.h"
#include "model/shared_folder.h"

namespace kav::link {

namespace {

// A serial driver that keeps names for chips that may be absent (ttyS) reports type 0 for
// those; other drivers have no such attribute and only name what is there.
bool noChipBehind(dev_t device, const std::string& sysfsRoot) {
    // A device with major 4 and minor 66 is looked up as <sysfsRoot>/dev/char/4:66/type.
    std::ifstream type(sysfsRoot + "/dev/char/" + std::to_string(major(device)) + ":" +
                       std::to_string(minor(device)) + "/type");
    int code = -1;
    // An absent file or one without a number fails the extraction, and the device then counts as
    // having hardware.
    return type >> code && code == 0;
}

// The URL in COMn's network entry: one line, read without following a link planted there.
// Empty when the entry is no regular file or cannot be read.
std::string readNetworkEntry(int comNumber, const std::string& sharedFolder) {
    const model::FolderRead read =
        model::readFileInFolder(sharedFolder + "/ports", "com" + std::to_string(comNumber) + ".net",
                                networkEntryMaxBytes);
    if (read.status != model::FolderReadStatus::ok) return {};
    std::string url = read.bytes;
    while (!url.empty() && (url.back() == '\n' || url.back() == '\r')) url.pop_back();
    return url;
}

}  // namespace

std::string networkEntryPath(int comNumber, const std::string& sharedFolder) {
    return sharedFolder + "/ports/com" + std::to_string(comNumber) + ".net";
}

bool lineFixedByServer(const PortLocation& location) {
    const NetAddressParse parsed = parseNetAddress(location.path);
    return parsed.address && parsed.address->protocol == NetProtocol::rawTcp;
}

PortLocation locateComPort(int comNumber, const std::string& sharedFolder) {
    PortLocation location;
    location.name = model::comName(comNumber);
    // Filled in even when no link exists, so that the help text can say where to create one.
    if (!sharedFolder.empty()) location.mappingLink = devicePathFor(comNumber, sharedFolder, true);
    struct stat entry {};
    // lstat also finds a dangling link or a folder under this name. Such an entry still claims
    // COMn and leaves the path empty, rather than letting a local device be opened in its place.
    if (!sharedFolder.empty() &&
        ::lstat(networkEntryPath(comNumber, sharedFolder).c_str(), &entry) == 0) {
        location.networkEntry = networkEntryPath(comNumber, sharedFolder);
        location.path = readNetworkEntry(comNumber, sharedFolder);
        return location;
    }
    struct stat st {};
    // A link whose target is unplugged still counts as mapped, so COM3 does not quietly become
    // /dev/ttyS2.
    const bool mapped =
        !location.mappingLink.empty() && ::lstat(location.mappingLink.c_str(), &st) == 0;
    location.path = devicePathFor(comNumber, sharedFolder, mapped);
    if (mapped && S_ISLNK(st.st_mode)) location.linkTarget = model::readLinkTarget(location.path);
    return location;
}

PortLocation locateDevice(const std::string& devicePath) {
    return PortLocation{devicePath, devicePath, {}, {}, {}};
}

PortPresence probePort(const std::string& path, const std::string& sysfsRoot) {
    if (looksLikeNetAddress(path)) {
        return parseNetAddress(path).address ? PortPresence::network : PortPresence::notSerialDevice;
    }
    if (path.empty()) return PortPresence::missing;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // EACCES from stat means that a folder on the way may not be searched; the device's own
        // mode is checked further down.
        return errno == EACCES ? PortPresence::permissionRefused : PortPresence::missing;
    }
    // Must come before the chip lookup, as st_rdev names a device only for device files.
    if (!S_ISCHR(st.st_mode)) return PortPresence::notSerialDevice;
    if (noChipBehind(st.st_rdev, sysfsRoot)) return PortPresence::missing;
    // AT_EACCESS checks the effective user, as open does; the default would check the real one.
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
        return PortPresence::permissionRefused;
    }
    return PortPresence::present;
}

}  // namespace kav::link

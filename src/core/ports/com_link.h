#pragma once

#include <string>

#include "link/net_address.h"

namespace kav::ports {

enum class ComLinkResult {
    done,
    notALink,      // something else is at ports/comN: it is left alone
    notWritable,   // the user may not change the ports folder
    noFolder,      // no shared folder, or it cannot be opened
    folderIsLink,  // the ports folder is a link: it is not followed
    badTarget,     // the device path is not absolute
    badNumber,     // COM number outside 1..24
    failed,        // the system refused for another reason
    entryNotAFile,  // something other than a regular file is at ports/comN.net: left alone
};

// Points <sharedFolder>/ports/comN at `devicePath`, creating the ports folder if needed (2775,
// group dialout, as the package makes it, whatever the umask). An
// existing link is replaced in one step, so COMn never goes missing meanwhile; anything there
// that is not a link is never touched, and no link is ever followed.
ComLinkResult assignComPort(const std::string& sharedFolder, int comNumber,
                            const std::string& devicePath);
// A COM number led to a device loses its network line, if it had one.
// Points COMn at a network line: <sharedFolder>/ports/comN.net, beside the links, holds its
// URL. The entry is written whole to a temporary and renamed over the old one, so COMn always
// leads to one line or the other; anything there but a regular file (a planted link among
// them) is left alone and refused. COMn's link, if any, goes afterwards.
ComLinkResult assignComNetwork(const std::string& sharedFolder, int comNumber,
                               const link::NetAddress& address);
// Removes the link and the network entry, so COMn leads to /dev/ttyS<n-1> again. Nothing
// there: done.
ComLinkResult unassignComPort(const std::string& sharedFolder, int comNumber);

// Whether this user may change the links (the ports folder, or the shared folder where the
// ports folder is still to be made): done, notWritable or noFolder. Asked before offering the
// choice; the writes still check for themselves.
ComLinkResult comLinksChangeable(const std::string& sharedFolder);

// What the user is told when it did not work; empty for done.
std::string comLinkMessage(ComLinkResult result, const std::string& sharedFolder, int comNumber);

// <sharedFolder>/ports and the link of COMn in it (its network entry: link::networkEntryPath).
std::string portsFolderPath(const std::string& sharedFolder);
std::string comLinkPath(const std::string& sharedFolder, int comNumber);
// The group whose members may change the links: the shared folder's, else dialout.
std::string linkWritersGroup(const std::string& sharedFolder);

}  // namespace kav::ports

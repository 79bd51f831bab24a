#pragma once

#include <string>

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
};

// Points <sharedFolder>/ports/comN at `devicePath`, creating the ports folder if needed (2775,
// group dialout, as the package makes it, whatever the umask). An
// existing link is replaced in one step, so COMn never goes missing meanwhile; anything there
// that is not a link is never touched, and no link is ever followed.
ComLinkResult assignComPort(const std::string& sharedFolder, int comNumber,
                            const std::string& devicePath);
// Removes the link, so COMn leads to /dev/ttyS<n-1> again. Nothing there: done.
ComLinkResult unassignComPort(const std::string& sharedFolder, int comNumber);

// Whether this user may change the links (the ports folder, or the shared folder where the
// ports folder is still to be made): done, notWritable or noFolder. Asked before offering the
// choice; the writes still check for themselves.
ComLinkResult comLinksChangeable(const std::string& sharedFolder);

// What the user is told when it did not work; empty for done.
std::string comLinkMessage(ComLinkResult result, const std::string& sharedFolder, int comNumber);

// <sharedFolder>/ports and the link of COMn in it.
std::string portsFolderPath(const std::string& sharedFolder);
std::string comLinkPath(const std::string& sharedFolder, int comNumber);
// The group whose members may change the links: the shared folder's, else dialout.
std::string linkWritersGroup(const std::string& sharedFolder);

}  // namespace kav::ports

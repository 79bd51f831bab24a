/*
 * Lists the COM map or changes it. With nothing to assign or unassign, runPorts reads the map and
 * the serial devices and prints both as text or JSON. Otherwise it unassigns first, then reads the
 * map and checks each new choice against it before writing. Attempted changes go through one
 * lambda that prints the outcome and keeps the exit status, and a refused change does not stop the
 * ones after it. Paths and device names are escaped before they are printed as text.
 */
#include "cli/ports_command.h"

#include <algorithm>

#include <optional>
#include <utility>

#include "cli/json_output.h"
#include "cli/kavctl.h"
#include "cli/printable.h"
#include "link/net_address.h"
#include "link/port_location.h"
#include "model/line_choices.h"
#include "model/working_paths.h"
#include "ports/com_assignment.h"
#include "ports/com_link.h"
#include "ports/com_map.h"
#include "ports/device_discovery.h"

namespace kav::cli {

namespace {

// Why a change was refused, in kavctl's words.
std::string refusalText(ports::ComLinkResult result, const std::string& folder, int n) {
    // Built before the switch because two of the answers quote it; the others name the folder, the
    // network entry or the number instead.
    const std::string link = ports::comLinkPath(folder, n);
    switch (result) {
        case ports::ComLinkResult::done:
            break;
        case ports::ComLinkResult::notALink:
            return link + " is not a link; it is left alone";
        // The group is looked up for this folder, so the command in the advice fits the folder
        // that refused the write.
        case ports::ComLinkResult::notWritable: {
            const std::string group = ports::linkWritersGroup(folder);
            return "cannot write in " + ports::portsFolderPath(folder) + "; add the user to the " +
                   group + " group (sudo usermod -aG " + group + " $USER) and log in again";
        }
        case ports::ComLinkResult::folderIsLink:
            return ports::portsFolderPath(folder) + " is a link; it is not followed";
        case ports::ComLinkResult::noFolder:
            return "no shared folder " + (folder.empty() ? std::string("(none)") : folder);
        case ports::ComLinkResult::badTarget:
            return "the device must be a path beginning with /";
        case ports::ComLinkResult::badNumber:
            return model::comName(n) + " is not a COM port " + model::comRangeText();
        case ports::ComLinkResult::failed:
            return "cannot change " + link;
        case ports::ComLinkResult::entryNotAFile:
            return link::networkEntryPath(n, folder) + " is not a regular file; it is left alone";
    }
    // Reached for `done`, which has nothing to explain; runPorts asks for a text only when the
    // result is something else.
    return {};
}

// These words appear in the text table and as "state" in the JSON, so rewording one also changes
// what scripts read.
const char* presenceWord(link::PortPresence presence) {
    switch (presence) {
        case link::PortPresence::present:
            return "present";
        case link::PortPresence::missing:
            return "missing";
        case link::PortPresence::notSerialDevice:
            return "not a serial device";
        case link::PortPresence::permissionRefused:
            return "no permission (dialout group)";
        case link::PortPresence::network:
            return "network line";
    }
    return "";
}

// Fills up to `width` bytes and then adds one space, so a longer text is neither cut nor joined to
// the next column: "COM1" at width 5 takes 6 characters, "COM12" also 6.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text + ' ';
}

void printText(std::ostream& out, const std::string& folder,
               const std::vector<ports::ComMapEntry>& map,
               const std::vector<ports::SerialDevice>& devices) {
    out << "COM map (" << escapeControls(folder) << "/ports)\n";
    for (const ports::ComMapEntry& e : map) {
        // Where a link leads is whatever someone wrote into it.
        std::string leads = escapeControls(e.location.device());
        if (e.location.viaLink()) leads += " (link)";
        // A network line replaces the text built so far. An empty path means that the entry gave
        // no usable address, so the entry's own path is shown to tell the user which file to look
        // at.
        if (e.location.viaNetwork()) {
            leads = e.location.path.empty()
                        ? escapeControls(e.location.networkEntry) + " (unusable)"
                        : escapeControls(e.location.path) + " (network)";
        }
        out << "  " << padded(e.location.name, 5) << padded(leads, 44) << presenceWord(e.presence)
            << '\n';
    }
    out << "serial devices\n";
    if (devices.empty()) out << "  (none found)\n";
    for (const ports::SerialDevice& d : devices) {
        // A label that only repeats the kernel name is left blank, as that name already has its
        // own column.
        const std::string label = d.label() == d.kernelName ? std::string() : d.label();
        out << "  " << padded(escapeControls(d.path), 44) << padded(escapeControls(d.kernelName), 8)
            << escapeControls(label) << '\n';
    }
}

void printPortsJson(std::ostream& out, const std::string& folder,
                    const std::vector<ports::ComMapEntry>& map,
                    const std::vector<ports::SerialDevice>& devices) {
    Json portList = Json::array();
    for (const ports::ComMapEntry& e : map) {
        // Null and empty differ here: "network" is null when the port is no network line, but an
        // empty string when its entry is unusable. "networkEntry" then still names the entry.
        portList.push_back({
            {"com", e.comNumber},
            {"path", e.location.path},
            {"link", e.location.viaLink() ? Json(e.location.linkTarget) : Json(nullptr)},
            {"device", e.location.device()},
            {"state", presenceWord(e.presence)},
            {"network", e.location.viaNetwork() ? Json(e.location.path) : Json(nullptr)},
            {"networkEntry",
             e.location.viaNetwork() ? Json(e.location.networkEntry) : Json(nullptr)},
        });
    }
    Json deviceList = Json::array();
    for (const ports::SerialDevice& d : devices) {
        deviceList.push_back({{"path", d.path},
                              {"kernelName", d.kernelName},
                              {"vendor", d.vendor},
                              {"product", d.product},
                              {"serial", d.serial}});
    }
    printJson(out, {{"sharedFolder", folder},
                    {"ports", std::move(portList)},
                    {"devices", std::move(deviceList)}});
}

}  // namespace

// An empty shared folder in the options stands for the default one. `json` matters only when
// listing; changes are reported as lines of text either way.
int runPorts(const PortsOptions& o, std::ostream& out, std::ostream& err) {
    const std::string folder =
        o.sharedFolder.empty() ? std::string(model::defaultSharedFolder) : o.sharedFolder;
    if (o.assign.empty() && o.unassign.empty()) {
        const auto map = ports::comMap(folder);
        const auto devices = ports::discoverSerialDevices();
        if (o.json) {
            printPortsJson(out, folder, map, devices);
        } else {
            printText(out, folder, map, devices);
        }
        return exitSuccess;
    }
    int status = exitSuccess;
    // Prints what became of one change. A refusal raises the status to at least 1, and std::max
    // keeps a higher one set by an earlier choice.
    auto report = [&](ports::ComLinkResult result, int n, const std::string& done) {
        if (result == ports::ComLinkResult::done) {
            out << escapeControls(done) << '\n';
        } else {
            // The refusal can quote a folder or link path, so it is escaped too, with its line
            // breaks kept.
            err << "kavctl: " << escapeControlsKeepingLayout(refusalText(result, folder, n))
                << '\n';
            status = std::max(status, 1);
        }
    };
    // An unassigned number goes back to the serial port one below it, since COM numbers start at 1
    // and ttyS at 0: COM5 is reported as /dev/ttyS4.
    for (int n : o.unassign) {
        report(ports::unassignComPort(folder, n), n,
               "COM" + std::to_string(n) + " → /dev/ttyS" + std::to_string(n - 1));
    }
    // Read after the loop above, so that the checks below see the map with the unassigned numbers
    // already released.
    const std::vector<ports::ComMapEntry> map = ports::comMap(folder);
    for (const auto& [n, path] : o.assign) {
        // Comes before the address is parsed, so device paths and network addresses both pass the
        // same check.
        const ports::TargetCheck check = ports::checkComChoice(path, n, map);
        if (check.verdict == ports::TargetCheck::Verdict::refused) {
            err << "kavctl: " << escapeControls(check.text) << '\n';
            status = exitUsage;
            // Skips this choice alone; the remaining ones are still checked and assigned.
            continue;
        }
        // A warning does not touch the exit status, and the assignment goes ahead.
        if (check.verdict == ports::TargetCheck::Verdict::warned) {
            err << "kavctl: warning: " << escapeControls(check.text) << '\n';
        }
        // Whatever parses as a network address is stored as a network line; anything else is taken
        // for a device path.
        if (const link::NetAddressParse network = link::parseNetAddress(path); network.address) {
            report(ports::assignComNetwork(folder, n, *network.address), n,
                   "COM" + std::to_string(n) + " → " + network.address->url());
            continue;
        }
        report(ports::assignComPort(folder, n, path), n, "COM" + std::to_string(n) + " → " + path);
    }
    return status;
}

}  // namespace kav::cli

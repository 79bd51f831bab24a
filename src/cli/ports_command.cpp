#include "cli/ports_command.h"

#include <charconv>
#include <optional>
#include <utility>

#include "cli/json_output.h"
#include "cli/kavctl.h"
#include "cli/subcommand.h"
#include "model/line_choices.h"
#include "model/working_paths.h"
#include "ports/com_link.h"
#include "ports/com_map.h"
#include "ports/device_discovery.h"

namespace kav::cli {

const char* const portsUsage =
    R"USAGE(Usage: kavctl [--shared-folder DIR] ports [--json]
       kavctl [--shared-folder DIR] ports [--assign N=PATH]... [--unassign N]...

Shows where COM1..COM24 lead (DIR/ports/comN when that link exists, else /dev/ttyS<N-1>)
and whether a device is there, then the serial devices present with their stable paths
(/dev/serial/by-id/... where the system has one), kernel names and what the system knows
of them (vendor, product, serial number).
  --assign N=PATH   point COMn at the device PATH (an absolute path, best the by-id one);
                    an existing link is replaced in one step, anything else at
                    DIR/ports/comN is left alone and reported
  --unassign N      remove the link, so COMn leads to /dev/ttyS<N-1> again
  --json            print the map and the devices as one JSON document
Exit status: 0 done; 1 a change was refused (the reason is printed); 2 usage error.
)USAGE";

namespace {

struct PortsOptions {
    std::string sharedFolder;
    bool json = false;
    bool help = false;
    std::vector<std::pair<int, std::string>> assign;
    std::vector<int> unassign;
};

std::optional<int> comNumberOf(const std::string& text) { return model::comNumberNamed(text); }

// Empty error: good.
std::string parse(const std::vector<std::string>& args, PortsOptions& o) {
    bool seenWord = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        bool missing = false;
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--json") {
            o.json = true;
        } else if (takeValue(args, i, "--shared-folder", value, missing)) {
            if (missing || value.empty()) return "--shared-folder needs a folder";
            o.sharedFolder = value;
        } else if (takeValue(args, i, "--assign", value, missing)) {
            const std::size_t eq = value.find('=');
            const auto n = comNumberOf(value.substr(0, eq));
            if (missing || eq == std::string::npos || !n || eq + 1 == value.size()) {
                return "--assign must be N=PATH with N 1..24";
            }
            o.assign.emplace_back(*n, value.substr(eq + 1));
        } else if (takeValue(args, i, "--unassign", value, missing)) {
            const auto n = comNumberOf(value);
            if (missing || !n) return "--unassign must be a COM number 1..24";
            o.unassign.push_back(*n);
        } else if (arg == "ports" && !seenWord) {
            seenWord = true;
        } else {
            return "ports does not take " + arg;
        }
    }
    if (o.json && (!o.assign.empty() || !o.unassign.empty())) {
        return "--json shows the map; it does not go with --assign or --unassign";
    }
    return {};
}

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
    }
    return "";
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text + ' ';
}

void printText(std::ostream& out, const std::string& folder,
               const std::vector<ports::ComMapEntry>& map,
               const std::vector<ports::SerialDevice>& devices) {
    out << "COM map (" << folder << "/ports)\n";
    for (const ports::ComMapEntry& e : map) {
        std::string leads = e.location.device();
        if (e.location.viaLink()) leads += " (link)";
        out << "  " << padded(e.location.name, 5) << padded(leads, 44) << presenceWord(e.presence)
            << '\n';
    }
    out << "serial devices\n";
    if (devices.empty()) out << "  (none found)\n";
    for (const ports::SerialDevice& d : devices) {
        const std::string label = d.label() == d.kernelName ? std::string() : d.label();
        out << "  " << padded(d.path, 44) << padded(d.kernelName, 8) << label << '\n';
    }
}

void printPortsJson(std::ostream& out, const std::string& folder,
                    const std::vector<ports::ComMapEntry>& map,
                    const std::vector<ports::SerialDevice>& devices) {
    Json portList = Json::array();
    for (const ports::ComMapEntry& e : map) {
        portList.push_back({
            {"com", e.comNumber},
            {"path", e.location.path},
            {"link", e.location.viaLink() ? Json(e.location.linkTarget) : Json(nullptr)},
            {"device", e.location.device()},
            {"state", presenceWord(e.presence)},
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

int runPorts(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    PortsOptions o;
    const std::string error = parse(args, o);
    if (!error.empty()) {
        err << "kavctl: " << error << " (see kavctl ports --help)\n";
        return exitUsage;
    }
    if (o.help) {
        out << portsUsage;
        return exitSuccess;
    }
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
    auto report = [&](ports::ComLinkResult result, int n, const std::string& done) {
        if (result == ports::ComLinkResult::done) {
            out << done << '\n';
        } else {
            err << "kavctl: " << ports::comLinkMessage(result, folder, n) << '\n';
            status = 1;
        }
    };
    for (int n : o.unassign) {
        report(ports::unassignComPort(folder, n), n,
               "COM" + std::to_string(n) + " → /dev/ttyS" + std::to_string(n - 1));
    }
    for (const auto& [n, path] : o.assign) {
        report(ports::assignComPort(folder, n, path), n, "COM" + std::to_string(n) + " → " + path);
    }
    return status;
}

}  // namespace kav::cli

#include "cli/scan_command.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "cli/address_list.h"
#include "cli/console_output.h"
#include "cli/json_output.h"
#include "cli/kavctl.h"
#include "cli/subcommand.h"
#include "link/port_location.h"
#include "link/port_texts.h"
#include "model/catalogue.h"
#include "model/settings_file.h"
#include "model/shared_folder.h"
#include "model/working_paths.h"
#include "ports/bus_scan.h"
#include "ports/ports_texts.h"
#include "ports/scan_notes.h"
#include "ports/serial_scan_line.h"

namespace kav::cli {

const char* const scanUsage =
    R"USAGE(Usage: kavctl [--shared-folder DIR] scan [--port N | --device PATH] [--address LIST]
                  [--speed LIST] [--parity LIST] [--stop-bits LIST] [--timeout MS]
                  [--first] [--json]

Finds the regulators on a line whose address or line settings are not known. For each
line setting and each address it sends the identification reads the Read command
starts with, and on a reply the option query; it only reads, never writes. The line
setting and address of KavTool.ini come first, so the usual case is found at once. A
silent address costs one reply timeout; after a reply the line rests 100 ms, as between
the rows of a read.
  --port N          COM port 1..24 (default: the port of KavTool.ini)
  --device PATH     this serial device instead of a COM port
  --address LIST    addresses to try, such as 1,3,5-8 (default 1-99)
  --speed LIST      9600,19200 (default both)
  --parity LIST     even,none,odd (default all three)
  --stop-bits LIST  1,2 (default both)
  --timeout MS      reply timeout 50, 100 or 200 (default 50)
  --first           stop at the first regulator found
  --json            print one JSON document on stdout; the progress goes to stderr
Each regulator found is printed as it is found: address, model, options, speed,
parity, stop bits, and "late" when it answered only after the reply timeout (a longer
--timeout reaches it); then a summary. Only a whole frame of the address asked counts
as its answer (a refusal too); other bytes are noise: the address is asked once more,
and addresses whose answers stayed disturbed are named after the summary. The scan
stays on the device it started on: when the line goes away or the port leads elsewhere
for the next setting, it stops and says so.
Exit status: 0 something answered; 1 nothing answered; 2 usage error, or the output
cannot be written; 3 the port could not be opened, or the line was lost during the
scan.
)USAGE";

namespace {

struct ScanOptions {
    std::string sharedFolder;
    std::optional<int> comNumber;
    std::optional<std::string> devicePath;
    ports::ScanRequest request;
    bool json = false;
    bool help = false;
    bool timeoutGiven = false;
};

std::optional<int> number(std::string_view text) {
    int n = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return n;
}

// "a,b,c" with each item turned by `item`; nullopt for an empty or bad item or a repeat.
template <typename Item>
std::optional<std::vector<int>> list(const std::string& text, Item item) {
    std::vector<int> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::optional<int> v = item(std::string_view(text).substr(start, comma - start));
        if (!v) return std::nullopt;
        for (int seen : values) {
            if (seen == *v) return std::nullopt;
        }
        values.push_back(*v);
        if (comma == std::string::npos) return values;
        start = comma + 1;
    }
}

std::optional<int> oneOf(std::string_view text, std::initializer_list<int> allowed) {
    const std::optional<int> v = number(text);
    for (int a : allowed) {
        if (v == a) return v;
    }
    return std::nullopt;
}

std::string parse(const std::vector<std::string>& args, ScanOptions& o) {
    bool seenWord = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string v;
        bool missing = false;
        const std::string& arg = args[i];
        auto bad = [&](const char* expected) {
            return missing ? arg + " needs a value" : arg + " must be " + expected;
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--json") {
            o.json = true;
        } else if (arg == "--first") {
            o.request.stopAtFirst = true;
        } else if (takeValue(args, i, "--shared-folder", v, missing)) {
            if (missing || v.empty()) return bad("a folder");
            o.sharedFolder = v;
        } else if (takeValue(args, i, "--port", v, missing)) {
            o.comNumber = number(v);
            if (missing || !o.comNumber || *o.comNumber < 1 || *o.comNumber > model::highestComNumber) {
                return bad("1..24");
            }
        } else if (takeValue(args, i, "--device", v, missing)) {
            if (missing || v.empty()) return bad("a device path");
            o.devicePath = v;
        } else if (takeValue(args, i, "--address", v, missing)) {
            const auto a = parseAddressList(v);
            if (missing || !a) return bad("a list of addresses 1..99 such as 1,3,5-8");
            o.request.addresses = *a;
        } else if (takeValue(args, i, "--speed", v, missing)) {
            const auto s = list(v, [](std::string_view t) { return oneOf(t, {9600, 19200}); });
            if (missing || !s) return bad("a list of 9600 and 19200");
            o.request.speeds = *s;
        } else if (takeValue(args, i, "--parity", v, missing)) {
            const auto p = list(v, ports::parityFromName);
            if (missing || !p) return bad("a list of even, none and odd");
            o.request.parities = *p;
        } else if (takeValue(args, i, "--stop-bits", v, missing)) {
            const auto s = list(v, [](std::string_view t) { return oneOf(t, {1, 2}); });
            if (missing || !s) return bad("a list of 1 and 2");
            o.request.stopBits = *s;
        } else if (takeValue(args, i, "--timeout", v, missing)) {
            const auto t = oneOf(v, {50, 100, 200});
            if (missing || !t) return bad("50, 100 or 200");
            o.request.timeoutMs = *t;
        } else if (arg == "scan" && !seenWord) {
            seenWord = true;
        } else {
            return "scan does not take " + arg;
        }
    }
    if (o.comNumber && o.devicePath) return "--port and --device do not go together";
    return {};
}

// KavTool.ini as the tool would load it; defaults when it cannot be read.
// KavTool.ini as the tool would load it, never created: missing or unusable gives the defaults.
model::CommSettings savedSettings(const std::string& folder) {
    model::CommSettings settings;
    model::DeviceModel ignored = model::DeviceModel::KAV40;
    model::readSettings(folder, model::settingsFileName, settings, ignored);
    return settings;
}

std::string optionsText(const ports::ScanHit& hit) {
    return hit.options ? std::to_string(*hit.options) : std::string("?");
}

std::string modelText(const ports::ScanHit& hit) {
    return hit.model ? std::string(model::modelName(*hit.model)) : std::string("unknown");
}

std::string hitLine(const ports::ScanHit& hit) {
    return "address " + std::string(hit.address < 10 ? " " : "") + std::to_string(hit.address) +
           "  " + modelText(hit) + "  options " + optionsText(hit) + "  " +
           ports::describe(hit.line) + (hit.late ? "  late" : "");
}

// "disturbed: 7, 10 at 9600 even 1", one line per line setting in the order scanned; an
// address heard twice in one exchange goes on a line of its own kind.
std::vector<std::string> disturbedLines(const std::vector<ports::ScanSpot>& disturbed) {
    std::vector<std::string> lines;
    for (const bool doubled : {true, false}) {
        std::string addresses;
        for (std::size_t i = 0; i < disturbed.size(); ++i) {
            if (disturbed[i].doubled != doubled) continue;
            if (!addresses.empty()) addresses += ", ";
            addresses += std::to_string(disturbed[i].address);
            const bool last = std::none_of(disturbed.begin() + i + 1, disturbed.end(),
                                           [&](const ports::ScanSpot& s) {
                                               return s.doubled == doubled &&
                                                      s.line == disturbed[i].line;
                                           });
            if (!last) continue;
            lines.push_back((doubled ? "several devices may answer: " : "disturbed: ") +
                            addresses + " at " + ports::describe(disturbed[i].line));
            addresses.clear();
        }
    }
    return lines;
}

Json lineJson(const ports::LineSetting& line) {
    return {{"speed", line.baudRate},
            {"parity", ports::parityName(line.parity)},
            {"stopBits", line.stopBits}};
}

class ConsoleScanView : public ports::ScanView {
public:
    explicit ConsoleScanView(std::ostream& out) : out_(out) {}
    void settingStarted(const ports::LineSetting& line) override {
        out_ << "trying " << ports::describe(line) << '\n' << std::flush;
    }
    void progress(int, int) override {}
    void found(const ports::ScanHit& hit) override {
        out_ << "found   " << hitLine(hit) << '\n' << std::flush;
    }
    bool stopRequested() override { return false; }

private:
    std::ostream& out_;
};

void printScanJson(std::ostream& out, const std::string& portName, const std::string& path,
                   const ports::ScanResult& result, const std::string& failure) {
    Json found = Json::array();
    for (const ports::ScanHit& hit : result.hits) {
        Json item = {{"address", hit.address},
                     {"model", hit.model ? Json(model::modelName(*hit.model)) : Json(nullptr)},
                     {"options", hit.options ? Json(*hit.options) : Json(nullptr)}};
        item.update(lineJson(hit.line));
        item["late"] = hit.late;
        found.push_back(std::move(item));
    }
    Json disturbed = Json::array();
    for (const ports::ScanSpot& spot : result.disturbed) {
        Json item = {{"address", spot.address}};
        item.update(lineJson(spot.line));
        item["doubled"] = spot.doubled;
        disturbed.push_back(std::move(item));
    }
    const bool lost = result.end == ports::ScanEnd::lineLost;
    Json document = {{"port", portName},
                     {"path", path},
                     {"found", std::move(found)},
                     {"disturbed", std::move(disturbed)},
                     {"line", lost ? "lost" : "kept"},
                     {"complete", result.end == ports::ScanEnd::finished}};
    if (lost) {
        document["error"] = failure;
        document["exitCode"] = exitNoPort;
    }
    printJson(out, document);
}

}  // namespace

int runScan(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            link::Port& port, const Wait& wait) {
    ScanOptions o;
    const std::string error = parse(args, o);
    if (!error.empty()) {
        err << "kavctl: " << error << " (see kavctl scan --help)\n";
        return exitUsage;
    }
    if (o.help) {
        out << scanUsage;
        return exitSuccess;
    }
    const std::string folder =
        o.sharedFolder.empty() ? std::string(model::defaultSharedFolder) : o.sharedFolder;
    model::CommSettings settings = savedSettings(folder);
    if (o.comNumber) settings.setComNumber(*o.comNumber);
    settings.settleStoredPort();
    const link::PortLocation location = o.devicePath
                                            ? link::locateDevice(*o.devicePath)
                                            : link::locateComPort(settings.comNumber(), folder);

    std::ostream& progress = o.json ? err : out;
    progress << "scanning " << location.name << " (" << location.device() << ")\n";
    ports::SerialScanLine line(port, settings, folder, o.devicePath.value_or(std::string()));
    ConsoleScanView view(progress);
    const ports::ScanPlan plan = ports::planScan(o.request, settings);
    const ports::ScanResult result = ports::runScan(plan, line, view, wait);
    line.close();

    // Exit 3 says why on stderr and, asked for JSON, in the document too.
    std::string failure;
    if (result.end == ports::ScanEnd::portUnusable) {
        const std::string help = link::portHelpText(result.portResult, location);
        failure = link::portOpenMessageText(result.portResult) + (help.empty() ? "" : "\n" + help);
    } else if (result.end == ports::ScanEnd::lineLost) {
        failure = std::string(ports::texts::scanLineLost) + "\n" +
                  ports::lineLostDetail(result, location);
    }
    if (!failure.empty()) ConsoleOutput(err).showMessage(failure);
    const bool lost = result.end == ports::ScanEnd::lineLost;
    if (o.json && result.end == ports::ScanEnd::portUnusable) {
        printJson(out, {{"port", location.name},
                        {"path", location.device()},
                        {"error", failure},
                        {"exitCode", exitNoPort}});
    } else if (o.json) {
        printScanJson(out, location.name, location.device(), result, failure);
    } else if (result.end != ports::ScanEnd::portUnusable) {
        out << "summary: " << (lost ? "line lost, " : "") << result.hits.size() << " found"
            << (lost ? " before\n" : "\n");
        for (const ports::ScanHit& hit : result.hits) out << "  " << hitLine(hit) << '\n';
        for (const std::string& line : disturbedLines(result.disturbed)) out << line << '\n';
    }
    if (!failure.empty()) return exitNoPort;
    return result.hits.empty() ? exitTransferFailed : exitSuccess;
}

}  // namespace kav::cli

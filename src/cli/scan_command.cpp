#include "cli/scan_command.h"

#include <charconv>
#include <optional>

#include "cli/address_list.h"
#include "cli/console_output.h"
#include "cli/json_output.h"
#include "cli/kavctl.h"
#include "cli/line_options.h"
#include "cli/subcommand.h"
#include "link/port_location.h"
#include "link/port_texts.h"
#include "link/serial_port.h"
#include "model/catalogue.h"
#include "model/line_choices.h"
#include "model/settings_file.h"
#include "model/shared_folder.h"
#include "model/working_paths.h"
#include "ports/bus_scan.h"
#include "ports/serial_scan_line.h"
#include "transfer/transfer_context.h"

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
parity, stop bits; then a summary.
Exit status: 0 something answered; 1 nothing answered; 2 usage error; 3 the port
could not be opened.
)USAGE";

namespace {

// Of the line options only the port, the device and the shared folder apply: the request
// holds the settings and addresses to try.
struct ScanOptions : LineOptions {
    ports::ScanRequest request;
    bool json = false;
    bool help = false;
    bool timeoutGiven = false;
};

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
            o.comNumber = model::comNumberNamed(v);
            if (missing || !o.comNumber) return bad("1..24");
        } else if (takeValue(args, i, "--device", v, missing)) {
            if (missing || v.empty()) return bad("a device path");
            o.devicePath = v;
        } else if (takeValue(args, i, "--address", v, missing)) {
            const auto a = parseAddressList(v);
            if (missing || !a) return bad("a list of addresses 1..99 such as 1,3,5-8");
            o.request.addresses = *a;
        } else if (takeValue(args, i, "--speed", v, missing)) {
            const auto s = model::choiceListNamed(model::speedChoices, v);
            if (missing || !s) return bad("a list of 9600 and 19200");
            o.request.speeds = *s;
        } else if (takeValue(args, i, "--parity", v, missing)) {
            const auto p = model::choiceListNamed(model::parityChoices, v);
            if (missing || !p) return bad("a list of even, none and odd");
            o.request.parities = *p;
        } else if (takeValue(args, i, "--stop-bits", v, missing)) {
            const auto s = model::choiceListNamed(model::stopBitsChoices, v);
            if (missing || !s) return bad("a list of 1 and 2");
            o.request.stopBits = *s;
        } else if (takeValue(args, i, "--timeout", v, missing)) {
            const auto t = model::choiceNamed(model::timeoutChoices, v);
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

std::string optionsText(const ports::ScanHit& hit) {
    return hit.options ? std::to_string(*hit.options) : std::string("?");
}

std::string modelText(const ports::ScanHit& hit) {
    return hit.model ? std::string(model::modelName(*hit.model)) : std::string("unknown");
}

std::string hitLine(const ports::ScanHit& hit) {
    return "address " + std::string(hit.address < 10 ? " " : "") + std::to_string(hit.address) +
           "  " + modelText(hit) + "  options " + optionsText(hit) + "  " +
           std::to_string(hit.line.baudRate) + " " +
           std::string(model::choiceName(model::parityChoices, hit.line.parity)) + " " +
           std::to_string(hit.line.stopBits);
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
                   const ports::ScanResult& result) {
    Json found = Json::array();
    for (const ports::ScanHit& hit : result.hits) {
        found.push_back({
            {"address", hit.address},
            {"model", hit.model ? Json(model::modelName(*hit.model)) : Json(nullptr)},
            {"options", hit.options ? Json(*hit.options) : Json(nullptr)},
            {"speed", hit.line.baudRate},
            {"parity", model::choiceName(model::parityChoices, hit.line.parity)},
            {"stopBits", hit.line.stopBits},
        });
    }
    printJson(out, {{"port", portName},
                    {"path", path},
                    {"found", std::move(found)},
                    {"complete", result.end == ports::ScanEnd::finished}});
}

}  // namespace

int runScan(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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
    const std::string folder = o.folder();
    Complaints complaints(err);
    const model::CommSettings settings = settingsWithOverrides(o, complaints).settings;
    const link::PortLocation location = o.devicePath
                                            ? link::locateDevice(*o.devicePath)
                                            : link::locateComPort(settings.comNumber(), folder);

    std::ostream& progress = o.json ? err : out;
    progress << "scanning " << location.name << " (" << location.device() << ")\n";
    link::SerialPort port;
    ports::SerialScanLine line(port, settings, folder, o.devicePath.value_or(std::string()));
    ConsoleScanView view(progress);
    const ports::ScanPlan plan = ports::planScan(o.request, settings);
    const ports::ScanResult result = ports::runScan(
        plan, line, view, [](std::chrono::milliseconds ms) { transfer::sleepFor(ms); });

    if (result.end == ports::ScanEnd::portUnusable) {
        ConsoleOutput console(err);
        console.showMessage(link::portOpenMessageText(result.portResult),
                            link::portHelpText(result.portResult, location));
        return exitNoPort;
    }
    if (o.json) {
        printScanJson(out, location.name, location.device(), result);
    } else {
        out << "summary: " << result.hits.size() << " found\n";
        for (const ports::ScanHit& hit : result.hits) out << "  " << hitLine(hit) << '\n';
    }
    return result.hits.empty() ? exitTransferFailed : exitSuccess;
}

}  // namespace kav::cli

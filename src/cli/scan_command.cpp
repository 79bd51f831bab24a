#include "cli/scan_command.h"

#include <algorithm>
#include <optional>

#include "cli/address_list.h"
#include "cli/console_output.h"
#include "cli/json_output.h"
#include "cli/kavctl.h"
#include "cli/line_options.h"
#include "link/port_location.h"
#include "link/port_texts.h"
#include "model/catalogue.h"
#include "model/line_choices.h"
#include "model/settings_file.h"
#include "model/shared_folder.h"
#include "model/working_paths.h"
#include "ports/bus_scan.h"
#include "ports/ports_texts.h"
#include "ports/scan_notes.h"
#include "ports/serial_scan_line.h"

namespace kav::cli {

namespace {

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

int runScan(const ScanOptions& o, std::ostream& out, std::ostream& err, link::Port& port,
            const Wait& wait, Complaints& complaints) {
    const std::string folder = o.folder();
    const model::CommSettings settings = settingsWithOverrides(o, complaints);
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

/*
 * Scans a line for regulators and reports them as text or JSON. runScan settles the port's
 * location and settings, plans the scan and runs it with a ConsoleScanView, which prints each
 * answer as it comes in. The ScanResult then decides the rest: a failure text is built if the port
 * was unusable or the line was lost, the summary or document is printed, and the exit status
 * follows from the failure and the number of regulators. The helpers above it turn found
 * regulators and disturbed spots into lines or JSON, and expect at least one line setting in each
 * regulator.
 */
#include "cli/scan_command.h"

#include <algorithm>
#include <optional>

#include "cli/address_list.h"
#include "cli/console_output.h"
#include "cli/json_output.h"
#include "cli/kavctl.h"
#include "cli/line_options.h"
#include "cli/set_report.h"
#include "cli/wrapped_list.h"
#include "link/port_location.h"
#include "link/port_texts.h"
#include "model/catalogue.h"
#include "model/line_choices.h"
#include "model/parameter_meaning.h"
#include "model/settings_file.h"
#include "model/shared_folder.h"
#include "model/working_paths.h"
#include "ports/bus_scan.h"
#include "ports/ports_texts.h"
#include "ports/scan_notes.h"
#include "ports/serial_scan_line.h"

namespace kav::cli {

namespace {

std::string modelText(const ports::FoundRegulator& found) {
    return found.model ? std::string(model::modelName(*found.model)) : std::string("unknown");
}

// "address  3  KAV40  ": where each of its lines starts.
std::string regulatorLead(const ports::FoundRegulator& found) {
    // Pads a one-digit address by a space, so that "address  3" and "address 12" keep the model in
    // the same column.
    return "address " + std::string(found.address < 10 ? " " : "") +
           std::to_string(found.address) + "  " + modelText(found) + "  ";
}

// As it answers: "found" at its first line setting, "also" at each one after.
std::string answerLine(const ports::FoundRegulator& found) {
    // Works during the scan, when the newest line setting is the last in `lines`: a size of 1
    // means the regulator is new. "late" is mentioned only in that first line.
    const bool first = found.lines.size() == 1;
    return (first ? "found   " : "also    ") + regulatorLead(found) +
           ports::describe(found.lines.back()) + (first && found.late ? "  late" : "");
}

// Its first line setting, the options named as show names them and the other line settings
// it answered at, each part kept within 80 columns.
std::string regulatorEntry(const ports::FoundRegulator& found) {
    std::string entry = "  " + regulatorLead(found) + ports::describe(found.lines.front()) +
                        (found.late ? "  late" : "") + "\n";
    // The option number can only be put into names with the model known, so either one missing
    // gives "?".
    if (found.model && found.options) {
        entry += wrappedList("    options  " + std::to_string(*found.options) + "  ",
                             model::optionStates(*found.model, *found.options)) +
                 "\n";
    } else {
        entry += "    options  ?\n";
    }
    std::vector<std::string> others;
    // Starts at 1 because the first line setting already stands in the entry's lead.
    for (std::size_t i = 1; i < found.lines.size(); ++i) {
        others.push_back(ports::describe(found.lines[i]));
    }
    if (!others.empty()) entry += wrappedList("    also at  ", others) + "\n";
    return entry;
}

// "disturbed: 7, 10 at 9600 even 1", one line per line setting in the order scanned; an
// address heard twice in one exchange goes on a line of its own kind.
std::vector<std::string> disturbedLines(const std::vector<ports::ScanSpot>& disturbed) {
    // Makes two passes, doubled addresses first. Within a pass addresses gather until no later
    // spot has the same kind and line setting, then the line is written: with 7 and 10 both at
    // 9600 even 1, 7 finds 10 still to come and waits, 10 finds none and writes "7, 10". Spots of
    // one line setting have to be together in the list, or their addresses would be written under
    // another setting.
    std::vector<std::string> lines;
    for (const bool doubled : {true, false}) {
        std::string addresses;
        for (std::size_t i = 0; i < disturbed.size(); ++i) {
            // Spots of the other kind may stand in between; they are left to the other pass.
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

// Shared by "found", its "settings" and "disturbed", so a line setting has the same three keys
// wherever it appears in the document.
Json lineJson(const ports::LineSetting& line) {
    return {{"speed", line.baudRate},
            {"parity", ports::parityName(line.parity)},
            {"stopBits", line.stopBits}};
}

// Shows the scan while it runs, flushing each line because the next answer may be long in coming.
// It ignores the progress counts and never asks the scan to stop. The stream is held by reference
// and must outlive the view.
class ConsoleScanView : public ports::ScanView {
public:
    explicit ConsoleScanView(std::ostream& out) : out_(out) {}
    void settingStarted(const ports::LineSetting& line) override {
        out_ << "trying " << ports::describe(line) << '\n' << std::flush;
    }
    void progress(int, int) override {}
    void found(std::size_t, const ports::FoundRegulator& regulator) override {
        out_ << answerLine(regulator) << '\n' << std::flush;
    }
    bool stopRequested() override { return false; }

private:
    std::ostream& out_;
};

void printScanJson(std::ostream& out, const std::string& portName, const std::string& path,
                   const ports::ScanResult& result, const std::string& failure) {
    Json found = Json::array();
    for (const ports::FoundRegulator& regulator : result.regulators) {
        // optionBitsJson needs both values; with one missing "optionBits" is null, while "model"
        // and "options" are still given separately.
        const bool named = regulator.model && regulator.options;
        Json item = {
            {"address", regulator.address},
            {"model", regulator.model ? Json(model::modelName(*regulator.model)) : Json(nullptr)},
            {"options", regulator.options ? Json(*regulator.options) : Json(nullptr)},
            {"optionBits",
             named ? optionBitsJson(*regulator.model, *regulator.options) : Json(nullptr)}};
        // The fields of old give the first line setting; "settings" all, the first first.
        item.update(lineJson(regulator.lines.front()));
        item["late"] = regulator.late;
        Json settings = Json::array();
        for (const ports::LineSetting& line : regulator.lines) settings.push_back(lineJson(line));
        item["settings"] = std::move(settings);
        found.push_back(std::move(item));
    }
    Json disturbed = Json::array();
    for (const ports::ScanSpot& spot : result.disturbed) {
        Json item = {{"address", spot.address}};
        item.update(lineJson(spot.line));
        item["doubled"] = spot.doubled;
        disturbed.push_back(std::move(item));
    }
    // "line" and "complete" answer different questions: "complete" is true only for a scan that
    // ran to its end, whereas "line" says "kept" for any end but a lost line.
    const bool lost = result.end == ports::ScanEnd::lineLost;
    Json document = {{"port", portName},
                     {"path", path},
                     {"found", std::move(found)},
                     {"disturbed", std::move(disturbed)},
                     {"line", lost ? "lost" : "kept"},
                     {"complete", result.end == ports::ScanEnd::finished}};
    // `failure` is read only here, so "error" and "exitCode" are absent unless the line was lost.
    if (lost) {
        document["error"] = failure;
        document["exitCode"] = exitNoPort;
    }
    printJson(out, document);
}

}  // namespace

// A device path in the options takes precedence over the COM number from the settings. The scan's
// outcome is turned into text after the line is closed.
int runScan(const ScanOptions& o, std::ostream& out, std::ostream& err, link::Port& port,
            const Wait& wait, Complaints& complaints) {
    const std::string folder = o.folder();
    const model::CommSettings settings = settingsWithOverrides(o, complaints);
    const link::PortLocation location = o.devicePath
                                            ? link::locateDevice(*o.devicePath)
                                            : link::locateComPort(settings.comNumber(), folder);

    // With JSON the progress goes to `err`, so that `out` holds nothing but the one document.
    std::ostream& progress = o.json ? err : out;
    progress << "scanning " << location.name;
    if (location.device() != location.name) progress << " (" << location.device() << ")";
    progress << "\n";
    // Handed to planScan as well, so the plan follows what the user is told here.
    const bool fixedLine = link::lineFixedByServer(location);
    if (fixedLine) {
        progress << "the line settings of " << location.device()
                 << " are fixed on the server: only the addresses are scanned, at the server's "
                    "setting\n";
    }
    // An empty device path tells the line that none was named and the COM port of the settings is
    // meant.
    ports::SerialScanLine line(port, settings, folder, o.devicePath.value_or(std::string()));
    ConsoleScanView view(progress);
    const ports::ScanPlan plan = ports::planScan(o.request, settings, fixedLine);
    const ports::ScanResult result = ports::runScan(plan, line, view, wait);
    line.close();

    // Exit 3 says why on stderr and, asked for JSON, in the document too.
    std::string failure;
    // Only these two ends fill `failure`; it stays empty for any other, and the message and exit
    // status below depend on that.
    if (result.end == ports::ScanEnd::portUnusable) {
        // The help goes on a line of its own, and an empty one adds no blank line to the message.
        const std::string help = link::portHelpText(result.portResult, location);
        failure = link::portOpenMessageText(result.portResult) + (help.empty() ? "" : "\n" + help);
    } else if (result.end == ports::ScanEnd::lineLost) {
        failure = std::string(ports::texts::scanLineLost) + "\n" +
                  ports::lineLostDetail(result, location);
    }
    if (!failure.empty()) ConsoleOutput(err).showMessage(failure);
    const bool lost = result.end == ports::ScanEnd::lineLost;
    // An unusable port has no results to list, so it gets a short document. A lost line takes the
    // full one, with the regulators found until then.
    if (o.json && result.end == ports::ScanEnd::portUnusable) {
        printJson(out, {{"port", location.name},
                        {"path", location.device()},
                        {"error", failure},
                        {"exitCode", exitNoPort}});
    } else if (o.json) {
        printScanJson(out, location.name, location.device(), result, failure);
    } else if (result.end != ports::ScanEnd::portUnusable) {
        out << "summary: " << (lost ? "line lost, " : "") << result.regulators.size()
            << " found" << (lost ? " before\n" : "\n");
        for (const ports::FoundRegulator& regulator : result.regulators) {
            out << regulatorEntry(regulator);
        }
        for (const std::string& line : disturbedLines(result.disturbed)) out << line << '\n';
    }
    // A failure outranks the regulators found: a line lost after two answers still returns
    // exitNoPort. A scan without failure that found none returns exitTransferFailed.
    if (!failure.empty()) return exitNoPort;
    return result.regulators.empty() ? exitTransferFailed : exitSuccess;
}

}  // namespace kav::cli

#include "cli/scan_command.h"

#include <optional>

#include "cli/address_list.h"
#include "cli/console_output.h"
#include "cli/json_output.h"
#include "cli/kavctl.h"
#include "cli/line_options.h"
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
           std::to_string(hit.line.baudRate) + " " +
           std::string(ports::parityName(hit.line.parity)) + " " +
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
            {"parity", ports::parityName(hit.line.parity)},
            {"stopBits", hit.line.stopBits},
        });
    }
    printJson(out, {{"port", portName},
                    {"path", path},
                    {"found", std::move(found)},
                    {"complete", result.end == ports::ScanEnd::finished}});
}

}  // namespace

int runScan(const ScanOptions& o, std::ostream& out, std::ostream& err, Complaints& complaints) {
    const std::string folder = o.folder();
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
        complaints.keep(console.lastMessage());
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

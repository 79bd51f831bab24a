#pragma once

#include <string>

#include "link/port.h"
#include "model/comm_settings.h"
#include "ports/bus_scan.h"

namespace kav::ports {

// The scan's line on the program's port: COMn of the settings (or an explicit device) at the
// first setting, then the same device reopened at each further one, never what the name has
// come to lead to since.
class SerialScanLine : public ScanLine {
public:
    // `devicePath` empty: COMn of `settings` in `sharedFolder`.
    SerialScanLine(link::Port& port, model::CommSettings settings, std::string sharedFolder,
                   std::string devicePath = {})
        : port_(port),
          settings_(std::move(settings)),
          sharedFolder_(std::move(sharedFolder)),
          devicePath_(std::move(devicePath)) {}

    link::Link* open(const LineSetting& line, int timeoutMs, link::PortOpenResult& result) override;
    void close() override { port_.closePort(); }

private:
    link::Port& port_;
    model::CommSettings settings_;
    std::string sharedFolder_;
    std::string devicePath_;
    bool opened_ = false;
};

}  // namespace kav::ports

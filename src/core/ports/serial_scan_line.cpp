/*
 * Opens the scan's port by name or device path until that succeeds once, then reopens it for each
 * new line setting; opened_ is not cleared by close(), so a later open still takes the reopen
 * path.
 */
#include "ports/serial_scan_line.h"

namespace kav::ports {

link::Link* SerialScanLine::open(const LineSetting& line, int timeoutMs,
                                 link::PortOpenResult& result) {
    applyLineSetting(line, settings_);
    settings_.timeoutMs = timeoutMs;
    if (opened_) {
        result = port_.reopen(settings_);
    } else {
        result = devicePath_.empty() ? port_.openPort(settings_, sharedFolder_).result
                                     : port_.openDevice(devicePath_, settings_);
        opened_ = result == link::PortOpenResult::opened;
    }
    return result == link::PortOpenResult::opened ? &port_ : nullptr;
}

}  // namespace kav::ports

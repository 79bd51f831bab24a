#pragma once

#include <array>
#include <string>

#include "model/comm_settings.h"
#include "ports/bus_scan.h"

namespace kav::ports {

// Puts a found regulator's port, line setting and address into the communication settings,
// so the next Read reaches it.
void useScanHit(const ScanHit& hit, int comNumber, model::CommSettings& settings);

// The found table's cells: address, model, options, speed, parity, stop bits.
std::array<std::string, 6> scanRowTexts(const ScanHit& hit);

// "9600 EVEN 1" in the settings dialog's words.
std::string settingText(const LineSetting& line);

}  // namespace kav::ports

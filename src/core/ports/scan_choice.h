#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "model/comm_settings.h"
#include "ports/bus_scan.h"

namespace kav::ports {

// Puts a found regulator's port, first line setting and address into the communication
// settings, so the next Read reaches it.
void useFoundRegulator(const FoundRegulator& found, int comNumber, model::CommSettings& settings);

// What the main window says once a found regulator's settings are in use:
// "ﾎﾟｰﾄ COM3、速度 19200、ﾊﾟﾘﾃｨ NON、ｽﾄｯﾌﾟﾋﾞｯﾄ 1、機器ｱﾄﾞﾚｽ 8", under settingsTaken.
std::string settingsInUseText(const model::CommSettings& settings);

// The found table's cells: address, model, options as kavctl show names them, the first
// line setting's speed, parity and stop bits, then the other settings it answered at.
inline constexpr std::size_t scanColumns = 7;
std::array<std::string, scanColumns> scanRowTexts(const FoundRegulator& found);

// "9600 EVEN 1" in the settings dialog's words.
std::string settingText(const LineSetting& line);

}  // namespace kav::ports

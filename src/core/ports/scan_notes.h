#pragma once

#include <string>
#include <vector>

#include "link/port_location.h"
#include "ports/bus_scan.h"

namespace kav::ports {

// What the end of a scan adds to its count of regulators, in the tool's words; each empty
// when there is nothing to say.

// "ｱﾄﾞﾚｽ 5 に複数の機器が応答している可能性があります" for each address heard twice, then
// "回線にﾉｲｽﾞがあります (確認できなかったｱﾄﾞﾚｽ: 7, 10)" for the others.
std::string disturbedNote(const std::vector<ScanSpot>& disturbed);
// The regulators that answered only after the reply timeout, and what to do about it.
std::string lateNote(const std::vector<FoundRegulator>& found);
// Under "回線が切断されました": where the line went and that the scan was abandoned.
std::string lineLostDetail(const ScanResult& result, const link::PortLocation& location);

}  // namespace kav::ports

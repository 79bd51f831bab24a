#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/port_location.h"
#include "model/comm_settings.h"
#include "ports/bus_scan.h"
#include "ports/scan_plan.h"

// The bus scan window as decisions: its line-setting boxes, the request they and the address
// range make, the COM list's entries and the status line's texts. The window only shows them.
namespace kav::ports {

enum class ScanSettingGroup { speed, parity, stopBits };

// One box of the window: its group, its caption and the value it adds to the request.
struct ScanSettingBox {
    ScanSettingGroup group;
    std::string_view caption;
    int value;
};

// The boxes in the window's order, grouped, one per line choice; every one starts ticked.
const std::vector<ScanSettingBox>& scanSettingBoxes();
// A group's title, as the settings dialog names it.
const char* scanGroupTitle(ScanSettingGroup group);

// The request of the boxes ticked (`ticked[i]` for box i) and the addresses between the two
// range fields, in either order. nullopt when a group has no box ticked.
std::optional<ScanRequest> scanRequest(const std::vector<bool>& ticked, int firstAddress,
                                       int lastAddress);

// A COM list entry: "COM3  → /dev/ttyUSB0".
std::string comChoiceText(const link::PortLocation& location);
// The COM chosen when the window opens: the one Read opens ("+ 12" counted), COM1 when the
// settings name none.
int preselectedCom(const model::CommSettings& settings);

// The status line while the scan tries a line setting: "検索中: COM3 9600 EVEN 1".
std::string scanTryingText(int comNumber, const LineSetting& line);
// The status line at the end of a scan with `result` (its count, and the notes on noise and
// late answers); empty when the port could not be used, which a message box tells instead.
std::string scanEndText(const ScanResult& result);

}  // namespace kav::ports

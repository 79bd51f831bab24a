#include "ports/scan_form.h"

#include <algorithm>
#include <array>

#include "forms/setup_texts.h"
#include "model/comm_settings.h"
#include "ports/ports_texts.h"
#include "ports/scan_choice.h"
#include "ports/scan_notes.h"

namespace kav::ports {

namespace {

namespace setup = forms::setupTexts;
using G = ScanSettingGroup;

constexpr std::array<ScanSettingBox, 7> boxes{{
    {G::speed, setup::baud9600, 9600},
    {G::speed, setup::baud19200, 19200},
    {G::parity, setup::even, model::ParityCode::even},
    {G::parity, setup::none, model::ParityCode::none},
    {G::parity, setup::odd, model::ParityCode::odd},
    {G::stopBits, setup::one, 1},
    {G::stopBits, setup::two, 2},
}};

}  // namespace

std::span<const ScanSettingBox> scanSettingBoxes() { return boxes; }

const char* scanGroupTitle(ScanSettingGroup group) {
    switch (group) {
        case G::speed:
            return setup::speed;
        case G::parity:
            return setup::parity;
        case G::stopBits:
            return setup::stopBits;
    }
    return setup::speed;
}

std::optional<ScanRequest> scanRequest(const std::vector<bool>& ticked, int firstAddress,
                                       int lastAddress) {
    ScanRequest r;
    r.speeds.clear();
    r.parities.clear();
    r.stopBits.clear();
    for (std::size_t i = 0; i < boxes.size() && i < ticked.size(); ++i) {
        if (!ticked[i]) continue;
        switch (boxes[i].group) {
            case G::speed:
                r.speeds.push_back(boxes[i].value);
                break;
            case G::parity:
                r.parities.push_back(boxes[i].value);
                break;
            case G::stopBits:
                r.stopBits.push_back(boxes[i].value);
                break;
        }
    }
    if (r.speeds.empty() || r.parities.empty() || r.stopBits.empty()) return std::nullopt;
    r.addresses.clear();
    const int from = std::min(firstAddress, lastAddress);
    const int to = std::max(firstAddress, lastAddress);
    for (int a = from; a <= to; ++a) r.addresses.push_back(a);
    return r;
}

std::string comChoiceText(const link::PortLocation& location) {
    return location.name + "  → " + location.device();
}

std::string scanTryingText(int comNumber, const LineSetting& line) {
    return std::string(texts::scanTrying) + "COM" + std::to_string(comNumber) + " " +
           settingText(line);
}

std::string scanEndText(const ScanResult& result) {
    switch (result.end) {
        case ScanEnd::portUnusable:
            return {};
        case ScanEnd::lineLost:
            return std::string(texts::scanAbandoned) + texts::scanLineLost;
        case ScanEnd::finished:
        case ScanEnd::firstFound:
        case ScanEnd::stopped:
            break;
    }
    const char* how = result.end == ScanEnd::stopped ? texts::scanStopped : texts::scanFinished;
    std::string status = how + std::to_string(result.hits.size()) + texts::scanFoundCount;
    for (const std::string& note : {disturbedNote(result.disturbed), lateNote(result.hits)}) {
        if (!note.empty()) status += "\n" + note;
    }
    return status;
}

}  // namespace kav::ports

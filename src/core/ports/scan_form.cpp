/*
 * Turns the scan window's ticks and range fields into a ScanRequest, and the scan's progress and
 * result into status texts. The box list is what both sides share: ticks arrive by position, so
 * the window has to index the same list that scanSettingBoxes returns. The end text joins the
 * count of regulators with the notes on disturbed addresses and late answers.
 */
#include "ports/scan_form.h"

#include <algorithm>

#include "forms/setup_choices.h"
#include "forms/setup_texts.h"
#include "model/line_choices.h"
#include "ports/ports_texts.h"
#include "ports/scan_choice.h"
#include "ports/scan_notes.h"

namespace kav::ports {

namespace {

namespace setup = forms::setupTexts;
using G = ScanSettingGroup;

// The order of these loops is the order of the boxes, and so the meaning of each index in
// scanRequest's `ticked`.
std::vector<ScanSettingBox> allBoxes() {
    std::vector<ScanSettingBox> all;
    for (const model::LineChoice& c : model::speedChoices) {
        all.push_back({G::speed, forms::speedLabel(c.value), c.value});
    }
    for (const model::LineChoice& c : model::parityChoices) {
        all.push_back({G::parity, forms::parityLabel(c.value), c.value});
    }
    for (const model::LineChoice& c : model::stopBitsChoices) {
        all.push_back({G::stopBits, forms::stopBitsLabel(c.value), c.value});
    }
    return all;
}

}  // namespace

const std::vector<ScanSettingBox>& scanSettingBoxes() {
    // Built once, on the first call. The captions are string_views, so the labels they refer to
    // must last as long as this list.
    static const std::vector<ScanSettingBox> boxes = allBoxes();
    return boxes;
}

const char* scanGroupTitle(ScanSettingGroup group) {
    switch (group) {
        case G::speed:
            return setup::speed;
        case G::parity:
            return setup::parity;
        case G::stopBits:
            return setup::stopBits;
    }
    // Reached only by a value outside the enumerators; it keeps a return on every path.
    return setup::speed;
}

std::optional<ScanRequest> scanRequest(const std::vector<bool>& ticked, int firstAddress,
                                       int lastAddress) {
    const std::vector<ScanSettingBox>& boxes = scanSettingBoxes();
    ScanRequest r;
    // A new ScanRequest already holds every choice, so the lists are emptied before the ticked
    // ones go in.
    r.speeds.clear();
    r.parities.clear();
    r.stopBits.clear();
    // Stops at the shorter of the two lists: a box without an entry in `ticked` counts as not
    // ticked.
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
    // One empty group would leave no combination of speed, parity and stop bits to try.
    if (r.speeds.empty() || r.parities.empty() || r.stopBits.empty()) return std::nullopt;
    r.addresses.clear();
    // Fields of 10 and 3 give the addresses 3 to 10; equal fields give one address.
    const int from = std::min(firstAddress, lastAddress);
    const int to = std::max(firstAddress, lastAddress);
    for (int a = from; a <= to; ++a) r.addresses.push_back(a);
    return r;
}

std::string comChoiceText(const link::PortLocation& location) {
    return location.name + "  → " + location.device();
}

int preselectedCom(const model::CommSettings& settings) {
    const int opened = settings.comNumber();
    // A number outside the COM range would match no entry of the list, so the lowest takes its
    // place.
    return model::isComNumber(opened) ? opened : model::lowestComNumber;
}

std::string scanTryingText(int comNumber, const LineSetting& line) {
    return std::string(texts::scanTrying) + model::comName(comNumber) + " " + settingText(line);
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
    // A scan that ended at its first find reads as finished; only a stop by request is worded
    // differently.
    const char* how = result.end == ScanEnd::stopped ? texts::scanStopped : texts::scanFinished;
    std::string status = how + std::to_string(result.regulators.size()) + texts::scanFoundCount;
    // Each note that has something to say goes on a line of its own under the count.
    for (const std::string& note : {disturbedNote(result.disturbed), lateNote(result.regulators)}) {
        if (!note.empty()) status += "\n" + note;
    }
    return status;
}

}  // namespace kav::ports

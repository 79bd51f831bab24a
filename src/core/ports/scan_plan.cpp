/*
 * Expands a request into the ordered settings and addresses a scan works through, moving the
 * current ones to the front.
 */
#include "ports/scan_plan.h"

#include <algorithm>

namespace kav::ports {

namespace {

// Keeps the order of the others: moving 3 in {1, 2, 3, 4} gives {3, 1, 2, 4}. An item that is not
// there changes nothing.
template <typename T>
void moveToFront(std::vector<T>& items, const T& first) {
    const auto it = std::find(items.begin(), items.end(), first);
    if (it != items.end()) std::rotate(items.begin(), it, it + 1);
}

}  // namespace

std::vector<int> ScanRequest::allAddresses() {
    std::vector<int> all;
    for (int a = model::lowestDeviceAddress; a <= model::highestDeviceAddress; ++a) {
        all.push_back(a);
    }
    return all;
}

ScanPlan planScan(const ScanRequest& request, const model::CommSettings& current) {
    ScanPlan plan;
    for (int speed : request.speeds) {
        for (int parity : request.parities) {
            for (int stop : request.stopBits) plan.settings.push_back({speed, parity, stop});
        }
    }
    // lineSettingOf normalises the codes, so the match needs the request to use the same ones.
    moveToFront(plan.settings, lineSettingOf(current));
    plan.addresses = request.addresses;
    moveToFront(plan.addresses, current.deviceAddress);
    plan.timeoutMs = request.timeoutMs;
    plan.stopAtFirst = request.stopAtFirst;
    return plan;
}

ScanPlan planScan(const ScanRequest& request, const model::CommSettings& current,
                  bool lineFixedByServer) {
    ScanPlan plan = planScan(request, current);
    // Replaces the whole list, even where the request did not hold the current setting.
    if (lineFixedByServer) plan.settings = {lineSettingOf(current)};
    return plan;
}

}  // namespace kav::ports

#pragma once

#include <vector>

#include "model/comm_settings.h"
#include "ports/line_setting.h"

namespace kav::ports {

// What to try: each list in the order the user gave it.
struct ScanRequest {
    std::vector<int> speeds = model::choiceValues(model::speedChoices);
    std::vector<int> parities = model::choiceValues(model::parityChoices);
    std::vector<int> stopBits = model::choiceValues(model::stopBitsChoices);
    std::vector<int> addresses = allAddresses();
    // The shortest: a silent address costs one timeout.
    int timeoutMs = model::timeoutChoices.front().value;
    bool stopAtFirst = false;

    static std::vector<int> allAddresses();
};

// The order a scan goes in.
struct ScanPlan {
    std::vector<LineSetting> settings;
    std::vector<int> addresses;
    int timeoutMs = model::timeoutChoices.front().value;
    bool stopAtFirst = false;

    int steps() const { return static_cast<int>(settings.size() * addresses.size()); }
};

// Every line setting of the request (speed, then parity, then stop bits varying fastest) and
// its addresses; the line setting and address of `current` come first where the request holds
// them, so the usual case is found in the first exchange.
ScanPlan planScan(const ScanRequest& request, const model::CommSettings& current);
// On a line whose settings are fixed on the server (raw TCP) no other setting can be tried:
// the addresses only, once, at the current setting, which stands for the server's.
ScanPlan planScan(const ScanRequest& request, const model::CommSettings& current,
                  bool lineFixedByServer);

}  // namespace kav::ports

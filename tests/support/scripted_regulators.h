#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "monitor/session_time.h"
#include "support/scripted_link.h"

namespace kav::testing {

// Several regulators on one scripted line, each answering only its own address: a register it
// was given answers its value, one in `errors` a refusal, any other 0; a silent one (or an
// address nobody has) answers nothing.
//
//   ScriptedRegulators line;
//   line.devices[1].values["0110"] = 40;       // a KAV40 at 1
//   line.devices[2].errors.insert("0110");     // a KAV30 at 2
//   line.devices[2].values["0119"] = link::kav30Characters;
//   line.attach(link);
struct ScriptedRegulators {
    struct Device {
        std::map<std::string, std::int16_t> values;
        std::set<std::string> errors;
        bool silent = false;
    };
    std::map<int, Device> devices;
    // Each request as "address:register" ("2:0104"), in order.
    std::vector<std::string> asked;
    // Called at each request, before it is answered: a test changes the devices or stops.
    std::function<void(const std::string& request)> onRequest;

    void attach(ScriptedLink& link) {
        link.responder = [this](const std::string& request) {
            std::vector<std::pair<ScriptedLink::Ms, std::string>> reply;
            if (request.size() < 9) return reply;
            const int address = std::stoi(request.substr(1, 2), nullptr, 16);
            const std::string reg = request.substr(5, 4);
            asked.push_back(std::to_string(address) + ":" + reg);
            if (onRequest) onRequest(asked.back());
            const auto device = devices.find(address);
            if (device == devices.end() || device->second.silent) return reply;
            const std::string head = request.substr(1, 3);
            const auto value = device->second.values.find(reg);
            std::string frame =
                device->second.errors.count(reg) != 0
                    ? ScriptedLink::errorReply(head, request[4])
                    : ScriptedLink::readReply(
                          head, value == device->second.values.end() ? 0 : value->second);
            reply.push_back({ScriptedLink::Ms(3), std::move(frame)});
            return reply;
        };
    }
    // Only the requests to `address`, as their registers.
    std::vector<std::string> askedOf(int address) const {
        const std::string prefix = std::to_string(address) + ":";
        std::vector<std::string> out;
        for (const std::string& a : asked) {
            if (a.rfind(prefix, 0) == 0) out.push_back(a.substr(prefix.size()));
        }
        return out;
    }
};

// The monitor's time on the scripted line's clock: its waits pass at once, and the exchanges
// take the line's time, as on the wire.
struct LineSessionTime final : monitor::SessionTime {
    explicit LineSessionTime(ScriptedLink& l) : link(l) {}
    Clock::time_point now() override { return link.now(); }
    void waitUntil(Clock::time_point deadline, const std::function<bool()>& cut) override {
        if (cut && cut()) return;
        link.waitUntil(deadline);
    }
    void wake() override {}
    ScriptedLink& link;
};

}  // namespace kav::testing

#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/device_model.h"
#include "ports/line_setting.h"
#include "sim/line_noise.h"
#include "sim/regulator.h"
#include "support/scripted_port.h"
#include "support/temp_folder.h"

namespace kav::testing {

// Simulated regulators behind the program's port, without a pty and without real time: the
// scripted port hands each request to the regulators, which answer on the line's own clock
// (their injected delays and faults included), and their monitored values follow that clock.
// The counterpart of InProcessSim and InProcessLine (sim_fixture.h) for every test that is not
// about the serial layer itself:
//
//   SimulatedDevice sim(DeviceModel::KAV40, 15);
//   ToolState state{sim.port()};
//   state.paths.sharedFolder = sim.sharedFolder();
//   sim.regulator().setRegister(0x012C, 321);
class SimulatedLine {
public:
    struct Device {
        model::DeviceModel model;
        std::uint16_t options;
        int address;
        std::optional<ports::LineSetting> line = std::nullopt;  // none: hears any setting
    };

    explicit SimulatedLine(const std::vector<Device>& devices = {}) {
        for (const Device& d : devices) add(d);
        port_.line.responder = [this](const std::string& request) { return answer(request); };
    }
    SimulatedLine(const SimulatedLine&) = delete;
    SimulatedLine& operator=(const SimulatedLine&) = delete;

    // Another regulator on the line, for a fixture that holds the line before its test says
    // which device it wants.
    sim::Regulator& add(const Device& d) {
        regulators_.push_back(std::make_unique<sim::Regulator>(d.model, d.options, d.address,
                                                               [this] { return secondsOnLine(); }));
        regulators_.back()->setLineSetting(d.line);
        return *regulators_.back();
    }

    // In the order the devices were given.
    sim::Regulator& regulator(std::size_t index) { return *regulators_.at(index); }
    ScriptedPort& port() { return port_; }
    // Holds the settings file, the logs and the recordings; there is no ports/ link to open.
    const std::string& sharedFolder() const { return folder_.path(); }
    // Requests after this many answered ones find the line dead: nothing answers any more, as
    // with an adapter pulled out. 0: never.
    void hangUpAfter(int requests) { hangUpAfter_ = requests; }
    // Every request comes back at once, before the replies, as behind an adapter that echoes.
    void echoRequests() { echo_ = true; }
    // Bursts of random bytes on the line, one every `meanGapMs` of its clock on average, as
    // kavsim --noise puts them; from the first request on.
    void addNoise(int meanGapMs, std::uint32_t seed = 1) {
        noise_.emplace(meanGapMs, seed);
        pendingNoise_ = noise_->next();
        nextNoise_ = port_.line.now() + ScriptedLink::Ms(pendingNoise_.gapMs);
    }

private:
    double secondsOnLine() const {
        return std::chrono::duration<double>(port_.line.now() - ScriptedLink::start).count();
    }

    // A pty keeps only the speeds the tool sets: another is a setting no regulator listens at.
    std::optional<ports::LineSetting> heardSetting() const {
        const model::CommSettings& s = port_.openedSettings;
        if (s.baudRate != 9600 && s.baudRate != 19200) return std::nullopt;
        return ports::lineSettingOf(s);
    }

    // As the pty server does: each regulator that hears the line's setting is given the request
    // in turn; one not addressed stays silent at once, so only one is heard.
    std::vector<std::pair<ScriptedLink::Ms, std::string>> answer(const std::string& request) {
        if (hangUpAfter_ > 0 && answered_ >= hangUpAfter_) return {};
        ++answered_;
        const std::optional<ports::LineSetting> heard = heardSetting();
        std::vector<std::pair<ScriptedLink::Ms, std::string>> arriving;
        if (echo_) arriving.push_back({ScriptedLink::Ms(0), request});
        // The server takes one request at a time: it comes to this one once it has sent the
        // last reply, however late that was.
        const link::Instant now = port_.line.now();
        ScriptedLink::Ms at = port_.line.replyTime;
        if (busyUntil_ > now) at += std::chrono::duration_cast<ScriptedLink::Ms>(busyUntil_ - now);
        const std::vector<std::uint8_t> frame(request.begin(), request.end());
        for (const auto& regulator : regulators_) {
            if (!regulator->hears(heard)) continue;
            const sim::Reply reply = regulator->handle(frame);
            at += ScriptedLink::Ms(reply.delayMs);
            if (!reply.bytes.empty())
                arriving.push_back({at, {reply.bytes.begin(), reply.bytes.end()}});
            if (!reply.rest.empty()) {
                at += ScriptedLink::Ms(reply.restDelayMs);
                arriving.push_back({at, {reply.rest.begin(), reply.rest.end()}});
            }
        }
        busyUntil_ = now + at;
        addNoiseUntil(now + noiseHorizon, arriving);
        return arriving;
    }

    // The bursts due from now up to `until`, as arrivals after this request; later ones come
    // with a later request. Bursts while nobody was asking are gone, as the next request
    // discards them anyway.
    void addNoiseUntil(link::Instant until,
                       std::vector<std::pair<ScriptedLink::Ms, std::string>>& arriving) {
        if (!noise_) return;
        const link::Instant now = port_.line.now();
        for (; nextNoise_ < until; nextNoise_ += ScriptedLink::Ms(pendingNoise_.gapMs)) {
            if (nextNoise_ >= now) {
                arriving.push_back({std::chrono::duration_cast<ScriptedLink::Ms>(nextNoise_ - now),
                                    {pendingNoise_.bytes.begin(), pendingNoise_.bytes.end()}});
            }
            pendingNoise_ = noise_->next();
        }
    }

    TempFolder folder_;
    ScriptedPort port_;
    std::vector<std::unique_ptr<sim::Regulator>> regulators_;
    link::Instant busyUntil_ = ScriptedLink::start;
    int hangUpAfter_ = 0;
    int answered_ = 0;
    bool echo_ = false;
    static constexpr ScriptedLink::Ms noiseHorizon{1000};
    std::optional<sim::LineNoise> noise_;
    sim::LineNoise::Burst pendingNoise_;
    link::Instant nextNoise_{};
};

// One simulated regulator behind the port.
class SimulatedDevice : public SimulatedLine {
public:
    explicit SimulatedDevice(model::DeviceModel model, std::uint16_t options = 0, int address = 1)
        : SimulatedLine({{model, options, address}}) {}

    sim::Regulator& regulator() { return SimulatedLine::regulator(0); }
};

}  // namespace kav::testing

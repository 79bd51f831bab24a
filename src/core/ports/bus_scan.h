#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "link/link.h"
#include "link/serial_port.h"
#include "model/device_model.h"
#include "ports/line_setting.h"
#include "ports/scan_plan.h"

namespace kav::ports {

// A regulator that answered at one line setting.
struct ScanHit {
    int address = 1;
    LineSetting line;
    std::optional<model::DeviceModel> model;  // nullopt: it answered but named no known model
    // KAV40: the option word; KAV30, KAV30E: the current detection; nullopt when the query got
    // no normal reply or the model is unknown.
    std::optional<std::uint16_t> options;
    // It answered only after the reply timeout, when asked again and waited for longer: a read
    // at this timeout will not reach it.
    bool late = false;

    bool operator==(const ScanHit&) const = default;
};

// A regulator found: one per address and model, however many line settings it answered at.
struct FoundRegulator {
    int address = 1;
    std::optional<model::DeviceModel> model;
    // As in ScanHit; the first answer that gave them.
    std::optional<std::uint16_t> options;
    // Where it answered, in the order found: the first is the one to use.
    std::vector<LineSetting> lines;
    // At its first line setting it answered only after the reply timeout.
    bool late = false;

    bool operator==(const FoundRegulator&) const = default;
};

// An address at a line setting whose answers were disturbed on both tries: whether a
// regulator is there could not be told.
struct ScanSpot {
    int address = 1;
    LineSetting line;
    // It answered twice in one exchange: more than one device may answer at this address.
    bool doubled = false;

    bool operator==(const ScanSpot&) const = default;
};

// Opens the line at one setting at a time; the scan closes it before it opens the next.
class ScanLine {
public:
    virtual ~ScanLine() = default;
    // nullptr when the port cannot be opened; `result` says why. Every open after the first
    // goes to the device the first one reached, and fails when the name now leads elsewhere or
    // nowhere.
    virtual link::Link* open(const LineSetting& line, int timeoutMs,
                             link::PortOpenResult& result) = 0;
    virtual void close() = 0;
};

// What the scan reports as it goes. Called on the scanning thread.
class ScanView {
public:
    virtual ~ScanView() = default;
    virtual void settingStarted(const LineSetting& line) = 0;
    // `done` of `steps` addresses tried so far.
    virtual void progress(int done, int steps) = 0;
    // A regulator answered at the line setting last in its list: `index` is its place in the
    // result, one past those told before when it is new.
    virtual void found(std::size_t index, const FoundRegulator& regulator) = 0;
    // Looked at before each address: true ends the scan.
    virtual bool stopRequested() = 0;
};

// lineLost: the line went away during the scan, or could not be opened again on the same
// device for the next setting (`portResult` says why); what was found before stays.
enum class ScanEnd { finished, firstFound, stopped, portUnusable, lineLost };

struct ScanResult {
    ScanEnd end = ScanEnd::finished;
    link::PortOpenResult portResult = link::PortOpenResult::opened;
    std::vector<FoundRegulator> regulators;  // in the order first found
    std::vector<ScanSpot> disturbed;
};

// How long the line rests after an answered exchange before the next request, as the read
// sequence rests between rows.
inline constexpr std::chrono::milliseconds scanRestAfterReply{100};
// How long a regulator whose frame came after its reply timeout is waited for when it is asked
// again.
inline constexpr std::chrono::milliseconds scanLateReplyWindow{1000};

using ScanWait = std::function<void(std::chrono::milliseconds)>;

// Only reads: at each line setting and address, the identification as the read sequence sends
// it (0110, then 0119 when 0110 was refused; silence means nobody is there), then on a known
// model the option query the read sequence makes. Only a whole frame of the polled address
// answers it; other bytes are disturbance: the line is drained and the address asked once
// more. An address whose frame came late, in a later address's window, is asked once more and
// waited for longer.
ScanResult runScan(const ScanPlan& plan, ScanLine& line, ScanView& view, const ScanWait& wait);

}  // namespace kav::ports

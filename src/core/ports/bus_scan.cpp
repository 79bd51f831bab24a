#include "ports/bus_scan.h"

#include <algorithm>
#include <set>

#include "link/model_signature.h"
#include "link/transactions.h"
#include "ports/scan_link.h"
#include "ports/scan_reply.h"

namespace kav::ports {

namespace {

// What asking one address gave.
struct Probe {
    bool present = false;    // a whole frame of that address answered its model request
    bool disturbed = false;  // some exchange heard bytes that were no answer of it
    bool doubled = false;    // some exchange heard it twice
    std::vector<int> lateAddresses;  // other addresses whose whole frames were heard
    ScanHit hit;
};

// Judges the exchanges since the last call into the probe; the judgement of the last one.
ScanReply judgeHeard(ScanLink& link, Probe& probe) {
    ScanReply last;
    for (const ScanLink::Exchange& exchange : link.takeExchanges()) {
        last = judgeScanReply(exchange.request, exchange.heard);
        if (last.heard == Heard::disturbance) probe.disturbed = true;
        if (last.doubled) probe.doubled = true;
        if (last.heard == Heard::answer && exchange.late) probe.hit.late = true;
        if (last.otherAddress) probe.lateAddresses.push_back(*last.otherAddress);
    }
    return last;
}

// The model a normal answer from this register names.
std::optional<model::DeviceModel> modelOf(std::uint16_t registerNumber, const ScanReply& read) {
    if (read.heard != Heard::answer || !read.reply.normal) return std::nullopt;
    return link::modelNamedBy(registerNumber, read.reply.value);
}

Probe probeAddress(ScanLink& link, int address, const LineSetting& setting) {
    link::LinkSession session(link, address);
    // Every byte heard is judged here, and a disturbed address is drained and asked again.
    session.settleAfterFailure = false;
    Probe probe;
    probe.hit.address = address;
    probe.hit.line = setting;
    link.takeExchanges();
    link::readRegister(session, link::modelNumberRegister);
    const ScanReply model = judgeHeard(link, probe);
    if (model.heard != Heard::answer) return probe;
    probe.present = true;
    if (model.reply.normal) {
        probe.hit.model = modelOf(link::modelNumberRegister, model);
    } else {
        link::readRegister(session, link::modelCharactersRegister);
        probe.hit.model = modelOf(link::modelCharactersRegister, judgeHeard(link, probe));
    }
    if (!probe.hit.model) return probe;
    if (*probe.hit.model == model::DeviceModel::KAV40) {
        probe.hit.options = link::queryOptionsIfAnswered(session);
    } else {
        probe.hit.options = link::probeCurrentDetection(session);
    }
    judgeHeard(link, probe);
    // A disturbed option read is no answer, not an option the device lacks.
    if (probe.disturbed) probe.hit.options.reset();
    return probe;
}

// Of two tries at one address, the one to believe: the second unless it was disturbed too, in
// which case whichever showed the regulator there.
Probe believed(Probe first, Probe second) {
    second.lateAddresses.insert(second.lateAddresses.end(), first.lateAddresses.begin(),
                                first.lateAddresses.end());
    if (!second.disturbed) return second;
    second.doubled = second.doubled || first.doubled;
    if (second.present || !first.present) return second;
    first.lateAddresses = std::move(second.lateAddresses);
    first.doubled = second.doubled;
    return first;
}

// Where an answer belongs among the regulators found so far: the one of its address and model
// takes its line setting; else it is a new one, at the end.
std::size_t takeAnswer(std::vector<FoundRegulator>& found, const ScanHit& hit) {
    const auto same = std::find_if(found.begin(), found.end(), [&](const FoundRegulator& r) {
        return r.address == hit.address && r.model == hit.model;
    });
    if (same == found.end()) {
        found.push_back({hit.address, hit.model, hit.options, {hit.line}, hit.late});
        return found.size() - 1;
    }
    if (std::find(same->lines.begin(), same->lines.end(), hit.line) == same->lines.end()) {
        same->lines.push_back(hit.line);
    }
    if (!same->options) same->options = hit.options;
    return static_cast<std::size_t>(same - found.begin());
}

// One line setting's run over the addresses.
class SettingScan {
public:
    SettingScan(ScanLink& link, const LineSetting& setting, ScanResult& result)
        : link_(link), setting_(setting), result_(result) {}

    // The address asked, asked again when disturbed; then any earlier address whose frame came
    // late, asked again and waited for. What was found, in that order.
    std::vector<ScanHit> visit(int address) {
        Probe probe = probeAddress(link_, address, setting_);
        if (probe.disturbed) {
            link_.drain();
            probe = believed(std::move(probe), probeAddress(link_, address, setting_));
        }
        asked_.insert(address);
        std::vector<ScanHit> found;
        take(probe, found);
        for (int late : probe.lateAddresses) {
            if (!asked_.count(late) || askedLate_.count(late) || present_.count(late)) continue;
            askedLate_.insert(late);
            link_.drain();
            link_.waitForReplies(scanLateReplyWindow);
            Probe again = probeAddress(link_, late, setting_);
            link_.waitForReplies({});
            take(again, found);
        }
        return found;
    }

    bool answeredLast() const { return answeredLast_; }

private:
    void take(const Probe& probe, std::vector<ScanHit>& found) {
        answeredLast_ = probe.present;
        if (probe.present) {
            present_.insert(probe.hit.address);
            found.push_back(probe.hit);
            std::erase_if(result_.disturbed, [&](const ScanSpot& spot) {
                return spot.address == probe.hit.address && spot.line == setting_;
            });
        } else if (probe.disturbed) {
            result_.disturbed.push_back({probe.hit.address, setting_, probe.doubled});
        }
    }

    ScanLink& link_;
    const LineSetting& setting_;
    ScanResult& result_;
    std::set<int> asked_;
    std::set<int> askedLate_;
    std::set<int> present_;
    bool answeredLast_ = false;
};

}  // namespace

ScanResult runScan(const ScanPlan& plan, ScanLine& line, ScanView& view, const ScanWait& wait) {
    ScanResult result;
    int done = 0;
    bool restOwed = false;  // the last exchange was answered
    bool first = true;
    for (const LineSetting& setting : plan.settings) {
        if (view.stopRequested()) {
            result.end = ScanEnd::stopped;
            return result;
        }
        view.settingStarted(setting);
        link::Link* port = line.open(setting, plan.timeoutMs, result.portResult);
        if (!port) {
            result.end = first ? ScanEnd::portUnusable : ScanEnd::lineLost;
            return result;
        }
        first = false;
        ScanLink link(*port);
        SettingScan scan(link, setting, result);
        for (int address : plan.addresses) {
            if (view.stopRequested()) {
                line.close();
                result.end = ScanEnd::stopped;
                return result;
            }
            if (restOwed) wait(scanRestAfterReply);
            const std::vector<ScanHit> found = scan.visit(address);
            restOwed = scan.answeredLast();
            view.progress(++done, plan.steps());
            for (const ScanHit& hit : found) {
                const std::size_t index = takeAnswer(result.regulators, hit);
                view.found(index, result.regulators[index]);
            }
            // Silence from a line that has gone is no answer from anyone.
            if (port->lineLost()) {
                line.close();
                result.end = ScanEnd::lineLost;
                return result;
            }
            if (plan.stopAtFirst && !found.empty()) {
                line.close();
                result.end = ScanEnd::firstFound;
                return result;
            }
        }
        line.close();
    }
    return result;
}

}  // namespace kav::ports

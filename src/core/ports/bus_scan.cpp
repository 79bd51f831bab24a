#include "ports/bus_scan.h"

#include "link/transactions.h"

namespace kav::ports {

namespace {

// What one address gave.
struct Probe {
    bool answered = false;
    ScanHit hit;
};

Probe probeAddress(link::Link& port, int address, const LineSetting& setting) {
    link::LinkSession session(port, address);
    // A reply names its address, so a late one cannot pass for this address's: a silent
    // address costs one timeout, not a second one of silence.
    session.settleAfterFailure = false;
    Probe probe;
    probe.hit.address = address;
    probe.hit.line = setting;
    const link::ReadResult model = link::readRegister(session, "110", 1);
    if (model.outcome == link::TransactionOutcome::noReply) return probe;
    probe.answered = true;
    if (model.outcome == link::TransactionOutcome::normalReply) {
        probe.hit.model = link::modelNamedBy(link::modelNumberRegister, model.value);
    } else {
        const link::ReadResult name = link::readRegister(session, "119", 3);
        if (name.outcome == link::TransactionOutcome::normalReply) {
            probe.hit.model = link::modelNamedBy(link::modelCharactersRegister, name.value);
        }
    }
    if (!probe.hit.model) return probe;
    if (*probe.hit.model == model::DeviceModel::KAV40) {
        probe.hit.options = link::queryOptionsIfAnswered(session);
    } else {
        probe.hit.options = link::probeCurrentDetection(session);
    }
    return probe;
}

}  // namespace

ScanResult runScan(const ScanPlan& plan, ScanLine& line, ScanView& view, const ScanWait& wait) {
    ScanResult result;
    int done = 0;
    bool restOwed = false;  // the last exchange was answered
    for (const LineSetting& setting : plan.settings) {
        if (view.stopRequested()) {
            result.end = ScanEnd::stopped;
            return result;
        }
        view.settingStarted(setting);
        link::Link* port = line.open(setting, plan.timeoutMs, result.portResult);
        if (!port) {
            result.end = ScanEnd::portUnusable;
            return result;
        }
        for (int address : plan.addresses) {
            if (view.stopRequested()) {
                line.close();
                result.end = ScanEnd::stopped;
                return result;
            }
            if (restOwed) wait(scanRestAfterReply);
            const Probe probe = probeAddress(*port, address, setting);
            restOwed = probe.answered;
            view.progress(++done, plan.steps());
            // A reply naming no known model still shows that something is at this address.
            if (!probe.answered) continue;
            result.hits.push_back(probe.hit);
            view.found(probe.hit);
            if (plan.stopAtFirst) {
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

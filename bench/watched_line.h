#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "../tests/support/temp_folder.h"
#include "process_probe.h"
#include "sim/pty_server.h"
#include "sim/regulator.h"

namespace kav::bench {

// The line the monitor benchmarks watch: a KAV40 with every option, a KAV30 with current
// detection and a KAV30E at addresses 1-3, served by kavsim's pseudo-terminal as COM1 of a
// shared folder of their own; the regulators' clock times each poll into `polls`.
class WatchedLine {
public:
    explicit WatchedLine(PollTimes& polls)
        : kav40_(model::DeviceModel::KAV40, 15, 1, polls.clock()),
          kav30_(model::DeviceModel::KAV30, 1, 2, polls.clock()),
          kav30e_(model::DeviceModel::KAV30E, 1, 3, polls.clock()),
          server_({&kav40_, &kav30_, &kav30e_}, portsFolder() + "/com1") {}
    WatchedLine(const WatchedLine&) = delete;
    WatchedLine& operator=(const WatchedLine&) = delete;

    // Says why on stdout when the simulator did not start.
    bool start() {
        if (server_.start()) return true;
        std::printf("simulator did not start: %s\n", server_.error().c_str());
        return false;
    }
    void stop() { server_.stop(); }
    const std::string& folder() const { return folder_.path(); }
    // The pseudo-terminal itself, for a server put in front of it.
    std::string slavePath() const { return server_.slavePath(); }

private:
    std::string portsFolder() {
        const std::string ports = folder_.path() + "/ports";
        std::filesystem::create_directory(ports);
        return ports;
    }

    testing::TempFolder folder_;
    sim::Regulator kav40_;
    sim::Regulator kav30_;
    sim::Regulator kav30e_;
    sim::PtyServer server_;
};

}  // namespace kav::bench

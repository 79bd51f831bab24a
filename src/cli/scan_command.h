#pragma once

#include <ostream>

#include "cli/complaints.h"
#include "cli/line_options.h"
#include "link/port.h"
#include "ports/scan_plan.h"
#include "wait.h"

namespace kav::cli {

// What `kavctl scan` was asked for. Of the line options only the shared folder, the port and
// the device apply: the request holds the line settings, addresses and timeout to try.
struct ScanOptions : LineOptions {
    ports::ScanRequest request;
    bool json = false;
};

// kavctl scan: finds the regulators on a line reached through `port`; `wait` makes the rests
// after an answer. Returns the exit status.
int runScan(const ScanOptions& options, std::ostream& out, std::ostream& err, link::Port& port,
            const Wait& wait, Complaints& complaints);

}  // namespace kav::cli

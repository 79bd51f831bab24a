#pragma once

#include <ostream>

#include "cli/complaints.h"
#include "cli/line_options.h"
#include "ports/scan_plan.h"

namespace kav::cli {

// What `kavctl scan` was asked for. Of the line options only the shared folder, the port and
// the device apply: the request holds the line settings, addresses and timeout to try.
struct ScanOptions : LineOptions {
    ports::ScanRequest request;
    bool json = false;
};

// kavctl scan: finds the regulators on a line; returns the exit status.
int runScan(const ScanOptions& options, std::ostream& out, std::ostream& err,
            Complaints& complaints);

}  // namespace kav::cli

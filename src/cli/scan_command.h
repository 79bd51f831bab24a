#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "link/port.h"
#include "wait.h"

namespace kav::cli {

// kavctl scan: finds the regulators on a line reached through `port`. All arguments, "scan"
// among them. `wait` makes the rests after an answer.
int runScan(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            link::Port& port, const Wait& wait);

extern const char* const scanUsage;

}  // namespace kav::cli

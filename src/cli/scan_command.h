#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kav::cli {

// kavctl scan: finds the regulators on a line. All arguments, "scan" among them.
int runScan(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const scanUsage;

}  // namespace kav::cli

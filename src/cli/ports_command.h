#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kav::cli {

// kavctl ports: the COM map and the serial devices present; --assign and --unassign change
// the map. All arguments, "ports" among them.
int runPorts(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const portsUsage;

}  // namespace kav::cli

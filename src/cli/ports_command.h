#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kav::cli {

// What `kavctl ports` was asked for.
struct PortsOptions {
    std::string sharedFolder;  // empty: the default shared folder
    bool json = false;
    std::vector<std::pair<int, std::string>> assign;  // COM number, device path
    std::vector<int> unassign;
};

// kavctl ports: the COM map and the serial devices present; --assign and --unassign change
// the map. Returns the exit status.
int runPorts(const PortsOptions& options, std::ostream& out, std::ostream& err);

}  // namespace kav::cli

#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/complaints.h"
#include "model/set_comparison.h"

namespace kav::cli {

// The set a parameter file holds; nullopt with the tool's message in `failure` when the file
// cannot be taken.
std::optional<model::ParameterSet> readParameterSet(const std::string& path,
                                                    std::string_view& failure);
// The same, complaining why (the tool's words).
std::optional<model::ParameterSet> loadSetFile(const std::string& path, Complaints& complaints);

// kavctl show FILE and kavctl diff A B; each returns its exit code.
int runShow(const std::string& path, bool json, std::ostream& out, Complaints& complaints);
int runDiff(const std::string& pathA, const std::string& pathB, bool json, std::ostream& out,
            Complaints& complaints);

}  // namespace kav::cli

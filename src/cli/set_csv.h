#pragma once

#include <ostream>
#include <string>

#include "cli/complaints.h"
#include "report/set_table.h"

namespace kav::cli {

// `kavctl show --csv`: the set's table, one line per parameter under a header line, UTF-8,
// quoted where a field needs it.
void printSetCsv(std::ostream& out, const model::ParameterSet& set);
// kavctl show --csv FILE; returns the exit code.
// `bom`: the text starts with a UTF-8 byte order mark.
int runShowCsv(const std::string& path, bool bom, std::ostream& out, Complaints& complaints);

}  // namespace kav::cli

#pragma once

#include <ostream>
#include <string>

#include "cli/complaints.h"
#include "report/parameter_report.h"

namespace kav::cli {

// kavctl report FILE.kav -o FILE.pdf: the file's set as the tool prints it, written like the
// tool's other user-named files. Returns the exit code.
int runReport(const std::string& setPath, const std::string& pdfPath,
              const report::ReportHeading& heading, const report::PdfRenderer& render,
              std::ostream& out, Complaints& complaints);

}  // namespace kav::cli

#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "link/port.h"
#include "report/parameter_report.h"
#include "wait.h"

namespace kav::cli {

// A list of addresses ends with the worst (highest) code of its devices.
enum ExitCode : int {
    exitSuccess = 0,
    exitTransferFailed = 1,
    exitDiffers = 1,
    exitUsage = 2,
    exitNoPort = 3,
    exitLogFailed = 4,
};

class Complaints;

// What was printed is the result, so output that could not be written (a full disk or
// device) is a file error: `code`, or 2 when it was lower, and a complaint.
int withOutputChecked(int code, std::ostream& out, Complaints& complaints);

// Runs one kavctl invocation (arguments after the program name). The tool's texts go to `out`,
// kavctl's own complaints to `err`. `drawPdf` draws `kavctl report`'s PDF; a build without Qt
// has none. `wait` makes the waits between rows, as in the sequences.
int runKavctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const report::PdfRenderer& drawPdf = {}, const Wait& wait = sleepFor);
// The same with the devices reached through `port` instead of the serial port (a test's
// scripted port), `scan` among them. `ports` looks at the serial devices themselves;
// `monitor` takes its port through `MonitorDeps` (cli/monitor_command.h).
int runKavctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              link::Port& port, const report::PdfRenderer& drawPdf = {},
              const Wait& wait = sleepFor);

}  // namespace kav::cli

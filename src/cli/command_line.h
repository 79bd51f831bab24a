#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/complaints.h"
#include "cli/ctl_options.h"
#include "cli/monitor_options.h"
#include "cli/ports_command.h"
#include "cli/scan_command.h"

namespace kav::cli {

// One kavctl command line, parsed: the command with its options, or what to print (--help,
// --version), or the usage error.
struct CommandLine {
    Command command = Command::none;
    CtlOptions ctl;  // read, write, verify, show, report, diff
    MonitorOptions monitor;
    ScanOptions scan;
    PortsOptions ports;
    std::string printed;  // the help or the version asked for: print it and end with 0
    std::string error;    // one line ending with where to look for help; empty when good
};

// The arguments after the program name. A command's options may come before the command.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// --json anywhere among the arguments, also where parsing stopped before it: a failing run
// then still answers in JSON.
bool asksForJson(const std::vector<std::string>& args);

// A line the parser already answered: the help or version printed (0) or the usage error said
// (2). Nothing when the command is to run.
std::optional<int> answeredByParser(const CommandLine& line, std::ostream& out,
                                    Complaints& complaints);

}  // namespace kav::cli

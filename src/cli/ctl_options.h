#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/line_options.h"

namespace kav::cli {

enum class Command { none, read, write, verify, show, diff, report, help };

// What the command line asked for. Link settings left unset keep the value from KavTool.ini.
struct CtlOptions : LineOptions {
    Command command = Command::none;
    std::string parameterFile;  // write, verify, show: the file; read: -o (may hold {addr})
    std::string secondFile;     // diff: the second file
    bool json = false;
    bool csv = false;        // show: the table as CSV
    bool verify = false;     // write: read back and compare after each write
    std::string reportFile;  // report: -o FILE.pdf
    std::optional<std::string> commLogPath;
};

struct ParsedCommandLine {
    CtlOptions options;
    std::string error;  // one line; empty when the arguments were good
};

// The arguments after the program name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

// --json anywhere among the arguments, also where parsing stopped before it: a failing run
// then still answers in JSON.
bool asksForJson(const std::vector<std::string>& args);

extern const char* const kavctlUsage;

}  // namespace kav::cli

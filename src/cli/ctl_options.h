#pragma once

#include <optional>
#include <string>

#include "cli/line_options.h"

namespace kav::cli {

enum class Command { none, read, write, verify, show, diff, report, ports, scan, monitor };

// What read, write, verify, show, report and diff were asked for. Link settings left unset
// keep the value from KavTool.ini.
struct CtlOptions : LineOptions {
    Command command = Command::none;
    std::string parameterFile;  // write, verify, show: the file; read: -o (may hold {addr})
    std::string secondFile;     // diff: the second file
    bool json = false;
    bool csv = false;        // show: the table as CSV
    bool bom = false;        // show --csv: starts with a UTF-8 byte order mark
    bool verify = false;     // write: read back and compare after each write
    std::string reportFile;  // report: -o FILE.pdf
    // report: the heading's fields, each printed when given, and the stamp boxes.
    std::optional<std::string> site;
    std::optional<std::string> tag;
    std::optional<std::string> engineer;
    std::optional<std::string> comment;
    bool stamps = false;
    std::optional<std::string> commLogPath;
};

}  // namespace kav::cli

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kav::cli {

enum class Command { none, read, write, verify, show, diff, report, help };

// What the command line asked for. Link settings left unset keep the value from KavTool.ini.
struct CtlOptions {
    Command command = Command::none;
    std::string sharedFolder;      // empty: the default shared folder
    std::string parameterFile;     // write, verify, show: the file; read: -o (may hold {addr})
    std::string secondFile;        // diff: the second file
    bool json = false;
    bool csv = false;              // show: the table as CSV
    bool verify = false;           // write: read back and compare after each write
    std::string reportFile;        // report: -o FILE.pdf
    // report: the heading's fields, each printed when given, and the stamp boxes.
    std::optional<std::string> site;
    std::optional<std::string> tag;
    std::optional<std::string> engineer;
    std::optional<std::string> comment;
    bool stamps = false;
    std::optional<int> comNumber;  // 1..24
    std::optional<std::string> devicePath;
    std::optional<int> baudRate;
    std::optional<int> parity;  // a model::ParityCode
    std::optional<int> stopBits;
    std::optional<int> timeoutMs;
    std::optional<std::vector<int>> addresses;  // each 1..99, in the order given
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

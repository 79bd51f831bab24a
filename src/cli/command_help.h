#pragma once

#include <string>

namespace kav::cli {

// What `kavctl --help` and `kavctl COMMAND --help` say around the options the parser lists.
struct CommandHelp {
    std::string summary;      // one line in kavctl's list of commands
    std::string usage;        // the lines after "Usage: "
    std::string description;  // what the command does
    std::string footer;       // its output and exit statuses
};

CommandHelp kavctlHelp();
CommandHelp readHelp();
CommandHelp writeHelp();
CommandHelp verifyHelp();
CommandHelp showHelp();
CommandHelp reportHelp();
CommandHelp diffHelp();
CommandHelp portsHelp();
CommandHelp scanHelp();
CommandHelp monitorHelp();

}  // namespace kav::cli

/*
 * Finds the command word among the arguments and reads option values written as "--name value" or
 * "--name=value".
 */
#include "cli/subcommand.h"

namespace kav::cli {

namespace {

// Flags that take no value, across all commands.
bool isSwitch(const std::string& arg) {
    return arg == "--json" || arg == "--first" || arg == "--help" || arg == "-h";
}

}  // namespace

std::string commandWord(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() > 1 && arg[0] == '-') {
            // Other options are taken to own the next argument, so "--port 3 scan" yields "scan".
            // A new flag without a value must join isSwitch, or it swallows the command word.
            if (!isSwitch(arg) && arg.find('=') == std::string::npos) ++i;
            continue;
        }
        return arg;
    }
    return {};
}

bool takeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::string& value, bool& missing) {
    const std::string& arg = args[i];
    missing = false;
    if (arg == name) {
        if (i + 1 >= args.size()) {
            missing = true;
        } else {
            // Moves the caller's index, so its loop skips the value.
            value = args[++i];
        }
        return true;
    }
    if (arg.rfind(name + "=", 0) == 0) {
        value = arg.substr(name.size() + 1);
        return true;
    }
    return false;
}

}  // namespace kav::cli

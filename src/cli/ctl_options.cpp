#include "cli/ctl_options.h"

#include <charconv>
#include <functional>
#include <map>

#include "model/comm_settings.h"

namespace kav::cli {

const char* const kavctlUsage =
    R"(Usage: kavctl [OPTIONS] read [-o FILE.kav]
       kavctl [OPTIONS] write FILE.kav
       kavctl --help

Reads the whole parameter set from a KAV40, KAV30 or KAV30E regulator, or writes one
parameter file into it, exactly as the tool's Read and Write commands do.

  read            identify the connected regulator and read all its parameters
    -o FILE.kav   save the set read as a parameter file of the identified model
                  (only when the options and every row were read); FILE must be a
                  regular file or a new one
  write FILE.kav  check that the regulator has the file's model, options and control
                  input kind, then write the file's values into it

The link settings come from KavTool.ini in the shared folder; these options override
them for this run only (the file is never changed):
  --shared-folder DIR     use DIR instead of /var/lib/kavtool
  --port N                COM port 1..24 (COMn is DIR/ports/comN, else /dev/ttyS<N-1>)
  --device PATH           use this serial device instead of a COM port
  --baud 9600|19200
  --parity even|none|odd
  --stop-bits 1|2
  --timeout 50|100|200    reply timeout in milliseconds
  --address 1..99         address of the regulator on the line
  --comlog PATH           where the communication log goes
                          (default: comlog.txt in the shared folder)
Options also take the form --name=VALUE.

Output (UTF-8): the progress texts, the tool's messages and its result text.
Exit status: 0 success; 1 the transfer failed, was refused or left rows without a
normal reply; 2 usage or file error (read -o FILE is checked before the port is
opened); 3 the port could not be opened; 4 the transfer succeeded but the
communication log could not be written. A failed transfer gives 1 whatever
became of its log.
)";

namespace {

std::optional<int> parseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

std::optional<int> parseIntIn(const std::string& text, std::initializer_list<int> allowed) {
    const std::optional<int> value = parseInt(text);
    for (int a : allowed) {
        if (value == a) return value;
    }
    return std::nullopt;
}

std::optional<int> parseIntRange(const std::string& text, int low, int high) {
    const std::optional<int> value = parseInt(text);
    if (value && *value >= low && *value <= high) return value;
    return std::nullopt;
}

std::optional<int> parseParity(const std::string& text) {
    if (text == "even") return model::ParityCode::even;
    if (text == "none") return model::ParityCode::none;
    if (text == "odd") return model::ParityCode::odd;
    return std::nullopt;
}

// Stores the value of one flag; false when the value is not acceptable.
using Setter = std::function<bool(CtlOptions&, const std::string&)>;

template <typename Parse>
Setter into(std::optional<int> CtlOptions::*field, Parse parse) {
    return [field, parse](CtlOptions& o, const std::string& v) {
        o.*field = parse(v);
        return (o.*field).has_value();
    };
}

Setter intoText(std::optional<std::string> CtlOptions::*field) {
    return [field](CtlOptions& o, const std::string& v) {
        o.*field = v;
        return !v.empty();
    };
}

struct Flag {
    Setter set;
    const char* expected;
};

const std::map<std::string, Flag>& valueFlags() {
    static const std::map<std::string, Flag> flags = {
        {"--shared-folder",
         {[](CtlOptions& o, const std::string& v) {
              o.sharedFolder = v;
              return !v.empty();
          },
          "a folder"}},
        {"--port",
         {into(&CtlOptions::comNumber,
               [](const std::string& v) { return parseIntRange(v, 1, 24); }),
          "1..24"}},
        {"--device", {intoText(&CtlOptions::devicePath), "a device path"}},
        {"--baud",
         {into(&CtlOptions::baudRate,
               [](const std::string& v) {
                   return parseIntIn(v, {9600, 19200});
               }),
          "9600 or 19200"}},
        {"--parity", {into(&CtlOptions::parity, parseParity), "even, none or odd"}},
        {"--stop-bits",
         {into(&CtlOptions::stopBits,
               [](const std::string& v) {
                   return parseIntIn(v, {1, 2});
               }),
          "1 or 2"}},
        {"--timeout",
         {into(&CtlOptions::timeoutMs,
               [](const std::string& v) {
                   return parseIntIn(v, {50, 100, 200});
               }),
          "50, 100 or 200"}},
        {"--address",
         {into(&CtlOptions::deviceAddress,
               [](const std::string& v) { return parseIntRange(v, 1, 99); }),
          "1..99"}},
        {"--comlog", {intoText(&CtlOptions::commLogPath), "a file path"}},
    };
    return flags;
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine parsed;
    CtlOptions& o = parsed.options;
    std::vector<std::string> words;
    std::optional<std::string> output;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (arg == "--help" || arg == "-h") {
            o.command = Command::help;
            return parsed;
        }
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg.erase(eq);
            }
        }
        const bool isOutput = arg == "-o" || arg == "--output";
        const auto flag = valueFlags().find(arg);
        if (isOutput || flag != valueFlags().end()) {
            if (!inlineValue && i + 1 >= args.size()) {
                parsed.error = arg + " needs a value";
                return parsed;
            }
            const std::string value = inlineValue ? *inlineValue : args[++i];
            if (isOutput) {
                output = value;
                if (value.empty()) parsed.error = arg + " needs a file name";
            } else if (!flag->second.set(o, value)) {
                parsed.error =
                    arg + " must be " + flag->second.expected + ", not \"" + value + "\"";
            }
            if (!parsed.error.empty()) return parsed;
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            parsed.error = "unknown option " + arg;
            return parsed;
        }
        words.push_back(arg);
    }

    if (words.empty()) {
        parsed.error = "no command given (read or write)";
    } else if (words[0] == "read") {
        o.command = Command::read;
        if (words.size() > 1) parsed.error = "read takes no file argument (use -o FILE.kav)";
        if (output) o.parameterFile = *output;
    } else if (words[0] == "write") {
        o.command = Command::write;
        if (output)
            parsed.error = "-o belongs to read";
        else if (words.size() != 2)
            parsed.error = "write needs exactly one FILE.kav";
        else
            o.parameterFile = words[1];
    } else {
        parsed.error = "unknown command " + words[0] + " (read or write)";
    }
    return parsed;
}

}  // namespace kav::cli

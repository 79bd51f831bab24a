/*
 * Turns kavctl's arguments into a set of options, or into one error text for the first thing that
 * does not fit. A single pass over the arguments sets the plain switches directly, looks up
 * options that carry a value in a table whose setters convert and store it, and collects the
 * remaining words. Only when the pass is over does the first word choose the command and the
 * others become its files. The checks that tie an option to certain commands come last, because
 * they need the command and all the options at once.
 */
#include "cli/ctl_options.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

#include "cli/address_list.h"
#include "model/comm_settings.h"

namespace kav::cli {

// The raw string needs its USAGE delimiter: the text itself holds a parenthesis followed by a
// quote, as in "(does not apply)", which would end a plain raw string there. Escapes such as \n in
// the text stay as written. The value lists are repeated by hand in valueFlags(), so a change to
// one needs the other changed too.
const char* const kavctlUsage =
    R"USAGE(Usage: kavctl [OPTIONS] read [-o FILE.kav]
       kavctl [OPTIONS] write [--verify [--json]] FILE.kav
       kavctl [OPTIONS] verify [--json] FILE.kav
       kavctl show [--json|--csv] FILE.kav
       kavctl report FILE.kav -o FILE.pdf [--site TEXT] [--tag TEXT]
                     [--engineer TEXT] [--comment TEXT] [--stamps]
       kavctl diff [--json] A.kav B.kav
       kavctl ports [--json] [--assign N=PATH]... [--unassign N]...
       kavctl scan [--port N] [--address LIST] [--speed LIST] [--parity LIST]
                   [--stop-bits LIST] [--timeout MS] [--first] [--json]
       kavctl monitor [--port N] [--address LIST] [--json] [--duration TIME]
                      [--record FILE.csv --interval TIME]
       kavctl --help

Reads the whole parameter set from a KAV40, KAV30 or KAV30E regulator, or writes one
parameter file into it, exactly as the tool's Read and Write commands do; checks a
regulator against a file; shows and compares parameter files.

  read            identify the connected regulator and read all its parameters
    -o FILE.kav   save the set read as a parameter file of the identified model
                  (only when the options and every row were read); FILE must be a
                  regular file or a new one; with several addresses the name must
                  hold {addr}, e.g. -o line3-{addr}.kav
  write FILE.kav  check that the regulator has the file's model, options and control
                  input kind, then write the file's values into it
    --verify      after a write that moved every row, read the regulator back as read
                  does (its frames follow the write's in the same log) and compare it
                  with the file as verify does; exit 1 naming the parameters that
                  differ or were not read back
  verify FILE.kav read the regulator exactly as read does (same frames and waits, the
                  communication log written as for a read), write nothing to it, and
                  compare its model, options and every parameter that applies with the
                  file; prints the differences as diff does
  show FILE.kav   the file's model, its options (which are on) and one line per
                  parameter that applies: register, label, value with its unit
                  ("× 0.1%"), the meaning of a choice ("4-20mA", "AL2", ...); a
                  value outside the parameter's range is flagged
                  "!out of range LOW..HIGH"
  report FILE.kav -o FILE.pdf
                  the file's set as the tool's "ﾚﾎﾟｰﾄ出力..." prints it: an A4 PDF with
                  the date, the file's name, model and options, and every parameter
                  that applies with its caption as on the form, value, unit, meaning
                  and register; written through a temporary file, so a failure leaves
                  an existing FILE.pdf as it was. The report names the file's path as
                  where its values came from; a value not read prints as "----"
    --site, --tag, --engineer, --comment TEXT
                  the report's 設置場所, 機器番号, 担当者 and コメント lines (left out
                  when not given)
    --stamps      empty stamp boxes 担当 / 確認 / 承認 at the top right
  diff A.kav B.kav
                  the model and options when they differ, then each parameter that
                  differs, A's value beside B's as show prints them; "(does not apply)"
                  where a row is not part of that set, "(no reply)" where a device did
                  not answer it
  ports           where COM1..COM24 lead and the serial devices present; --assign and
                  --unassign change the COM links (see kavctl ports --help)
  monitor         watch the regulators' live values as the tool's monitor window does:
                  a table on a terminal, else a CSV or JSON line per cycle; --record
                  samples them into a CSV file (see kavctl monitor --help)
  scan            find the regulators on a line: every address at every speed, parity
                  and stop bits asked for, reads only; exit status 0 when something
                  answered, 1 when nothing did (see kavctl scan --help)
  --csv           (show) print the same rows as CSV with a header line: register,
                  caption (as on the form), label, value, unit, meaning, min, max,
                  in_range (true/false); UTF-8 without a byte order mark
  --json          (show, diff, verify, write --verify) print one JSON document on
                  stdout instead of the text: model, options, parameters (register,
                  label, value, meaning, range, caption as on the form, unit),
                  differences, and for verify and write --verify each address with
                  its outcome; the progress texts then go to stderr. A run that ends with status 2
                  or 3 prints {"error": TEXT, "exitCode": STATUS} instead

The link settings come from KavTool.ini in the shared folder; these options override
them for this run only (the file is never changed):
  --shared-folder DIR     use DIR instead of /var/lib/kavtool
  --port N                COM port 1..24 (COMn is DIR/ports/comN, else /dev/ttyS<N-1>)
  --device PATH           use this serial device instead of a COM port
  --baud 9600|19200
  --parity even|none|odd
  --stop-bits 1|2
  --timeout 50|100|200    reply timeout in milliseconds
  --address LIST          the regulators on the line: one address 1..99 or a list such
                          as 1,3,5-8 (read, write, verify). The port is opened once and
                          the devices are served one after the other; one that does not
                          answer does not stop the others. A summary lists each address
                          with its exit status; the exit status is the worst of them.
  --comlog PATH           where the communication log goes (default: comlog.txt in the
                          shared folder); each device's log replaces the previous one
                          unless PATH holds {addr}, e.g. --comlog comlog-{addr}.txt
Options also take the form --name=VALUE.

Output (UTF-8): the progress texts, the tool's messages and its result text; control
characters of file names show as escapes (\n, \x1b). An address where no known model
answered the model request is reported as such, in place of a result text naming a model.
Exit status: 0 success (verify: the device holds the file's set; diff: the files hold
the same set); 1 the transfer failed, was refused or left rows without a normal reply
(verify: the device differs or its read was incomplete; write --verify: the same of
the read-back; diff: the sets differ); 2 usage
or file error (read -o FILE is checked before the port is opened), also when the
output cannot be written (a full disk); 3 the port could not be opened;
4 the transfer succeeded but the
communication log could not be written. A failed transfer gives 1 whatever became of
its log. With several addresses the exit status is the highest of theirs.
)USAGE";

namespace {

// Accepts a decimal integer that fills the whole text, or gives nothing. std::from_chars skips no
// blanks and takes no plus sign, so " 5" and "+5" fail, while "05" gives 5. A minus sign is read,
// which leaves it to the callers to refuse negative numbers.
std::optional<int> parseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Three ways to fail: no digits or a number too large for int sets ec, and trailing text
    // leaves ptr short of end. For "12x" the conversion itself succeeds with 12, but ptr stops at
    // the x, so the value is refused.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// Gives the number only when it is one of those listed, for settings with a few fixed values: with
// 9600 and 19200 allowed, "4800" parses but matches neither and gives nothing.
std::optional<int> parseIntIn(const std::string& text, std::initializer_list<int> allowed) {
    const std::optional<int> value = parseInt(text);
    for (int a : allowed) {
        // An empty optional never equals an int, so text that failed to parse falls through to the
        // end without a check of its own.
        if (value == a) return value;
    }
    return std::nullopt;
}

// Both ends belong to the range: for --address-like limits of 1 and 24, "1" and "24" pass while
// "0" and "25" give nothing.
std::optional<int> parseIntRange(const std::string& text, int low, int high) {
    const std::optional<int> value = parseInt(text);
    if (value && *value >= low && *value <= high) return value;
    return std::nullopt;
}

// Matches the lower-case words exactly and gives the model's own parity code as an int, so parity
// is stored in the same kind of field as the numeric settings.
std::optional<int> parseParity(const std::string& text) {
    if (text == "even") return model::ParityCode::even;
    if (text == "none") return model::ParityCode::none;
    if (text == "odd") return model::ParityCode::odd;
    return std::nullopt;
}

// Stores the value of one flag; false when the value is not acceptable.
using Setter = std::function<bool(CtlOptions&, const std::string&)>;

// Builds a setter for any optional int of CtlOptions. The pointer to member says which field to
// fill, and parse turns the text into a value or nothing.
template <typename Parse>
Setter into(std::optional<int> CtlOptions::*field, Parse parse) {
    // Both captures are copies, since the setter lives on in the static flag table long after
    // into() has returned.
    return [field, parse](CtlOptions& o, const std::string& v) {
        // The result is stored before it is judged, so a refused value leaves the field empty,
        // even if an earlier use of the same option had filled it. Parsing stops at that point
        // with an error.
        o.*field = parse(v);
        return (o.*field).has_value();
    };
}

// The counterpart of into() for free text: anything but an empty value is accepted as it stands.
// An empty one, as from --tag=, is stored too but reported as not acceptable.
Setter intoText(std::optional<std::string> CtlOptions::*field) {
    return [field](CtlOptions& o, const std::string& v) {
        o.*field = v;
        return !v.empty();
    };
}

// One option that takes a value. The expected text is the middle of the error sentence "--baud
// must be 9600 or 19200, not "4800"", so it has to read well after "must be".
struct Flag {
    Setter set;
    const char* expected;
};

// The options that take a value, by their full name. Switches without a value are handled in the
// parsing loop instead, and so is -o, whose meaning depends on the command.
const std::map<std::string, Flag>& valueFlags() {
    // Built once, on the first call. Every call returns the same map, which is what allows the
    // parser to compare an iterator from one call with end() from another.
    static const std::map<std::string, Flag> flags = {
        {"--shared-folder",
         {[](CtlOptions& o, const std::string& v) {
              o.sharedFolder = v;
              return !v.empty();
          },
          "a folder"}},
        {"--port",
         {into(&CtlOptions::comNumber,
               [](const std::string& v) { return parseIntRange(v, 1, model::highestComNumber); }),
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
         {[](CtlOptions& o, const std::string& v) {
              // The parsed list is kept as an optional, so a later check can tell whether
              // --address was given at all from which addresses it named.
              o.addresses = parseAddressList(v);
              return o.addresses.has_value();
          },
          "a list of addresses 1..99 such as 1,3,5-8"}},
        {"--comlog", {intoText(&CtlOptions::commLogPath), "a file path"}},
        {"--site", {intoText(&CtlOptions::site), "a text"}},
        {"--tag", {intoText(&CtlOptions::tag), "a text"}},
        {"--engineer", {intoText(&CtlOptions::engineer), "a text"}},
        {"--comment", {intoText(&CtlOptions::comment), "a text"}},
    };
    return flags;
}

}  // namespace

// Only a whole argument counts, so --json=1 is not a match.
bool asksForJson(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--json") != args.end();
}

// Fills error with the first problem found and leaves it empty when the line is good. Options set
// before an error stay in the result. When an option with a value is repeated, the last one wins.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine parsed;
    // A reference into the result, so the early returns below hand back whatever was set so far.
    CtlOptions& o = parsed.options;
    std::vector<std::string> words;
    std::optional<std::string> output;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // Help ends the parsing at once, so nothing after it is checked: "--help --port 99" asks
        // for help, while "--port 99 --help" has already returned with the error about the port.
        if (arg == "--help" || arg == "-h") {
            o.command = Command::help;
            return parsed;
        }
        if (arg == "--json") {
            o.json = true;
            continue;
        }
        if (arg == "--csv") {
            o.csv = true;
            continue;
        }
        if (arg == "--verify") {
            o.verify = true;
            continue;
        }
        if (arg == "--stamps") {
            o.stamps = true;
            continue;
        }
        std::optional<std::string> inlineValue;
        // Splits --name=VALUE at the first equals sign, so --tag=a=b gives the value "a=b". Only
        // arguments starting with two dashes are split; a file name such as a=b.kav stays whole.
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
            // Without an inline value the next argument is needed, and there is none when the
            // option stands last on the line.
            if (!inlineValue && i + 1 >= args.size()) {
                parsed.error = arg + " needs a value";
                return parsed;
            }
            // The increment consumes the following argument, so the loop does not see it again. It
            // is taken whatever it looks like: after --comlog, even a word starting with a dash is
            // the value.
            const std::string value = inlineValue ? *inlineValue : args[++i];
            // The -o value waits in a local variable because the command may not be known yet:
            // read takes it as its parameter file, report as the PDF to write.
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
        // Whatever starts with a dash and was not recognised above is refused rather than taken
        // for a file name. A lone "-" passes as an ordinary word.
        if (arg.size() > 1 && arg[0] == '-') {
            parsed.error = "unknown option " + arg;
            return parsed;
        }
        words.push_back(arg);
    }

    const std::string command = words.empty() ? std::string() : words[0];
    // The size is unsigned, so subtracting the command from an empty list would wrap round to a
    // huge count; hence the separate case for no words.
    const std::size_t fileCount = words.empty() ? 0 : words.size() - 1;
    if (words.empty()) {
        parsed.error = "no command given (read, write, verify, show or diff)";
    } else if (command == "read") {
        o.command = Command::read;
        if (fileCount != 0) parsed.error = "read takes no file argument (use -o FILE.kav)";
        if (output) o.parameterFile = *output;
        // One fixed name cannot hold the sets of several devices: "--address 1,3 -o line.kav" is
        // refused, and "-o line-{addr}.kav" is accepted. With a single address the placeholder is
        // not needed.
        if (output && o.addresses && o.addresses->size() > 1 && !hasAddressPlaceholder(*output)) {
            parsed.error = "-o needs {addr} in the file name when --address names several devices";
        }
    } else if (command == "write" || command == "verify" || command == "show") {
        // The command is set even if a check below fails. That does no harm to the later checks,
        // since each of them runs only while error is still empty.
        o.command = command == "write"    ? Command::write
                    : command == "verify" ? Command::verify
                                          : Command::show;
        if (output)
            parsed.error = "-o belongs to read";
        else if (fileCount != 1)
            parsed.error = command + " needs exactly one FILE.kav";
        else
            o.parameterFile = words[1];
    } else if (command == "report") {
        o.command = Command::report;
        // The one command here that needs both a file word and -o: the word is the set to print,
        // -o is where the report goes.
        if (fileCount != 1)
            parsed.error = "report needs exactly one FILE.kav";
        else if (!output)
            parsed.error = "report needs -o FILE.pdf";
        else {
            o.parameterFile = words[1];
            o.reportFile = *output;
        }
    } else if (command == "diff") {
        o.command = Command::diff;
        if (output)
            parsed.error = "-o belongs to read";
        else if (fileCount != 2)
            parsed.error = "diff needs two files: A.kav B.kav";
        else {
            o.parameterFile = words[1];
            o.secondFile = words[2];
        }
    } else {
        parsed.error = "unknown command " + command + " (read, write, verify, show or diff)";
    }
    // From here on each check first looks whether error is empty, so the earliest message stands
    // and is not replaced by a consequence of the same mistake.
    if (parsed.error.empty() && o.verify && o.command != Command::write) {
        parsed.error = "--verify belongs to write";
    }
    // Whether write counts as a JSON command depends on --verify, so "write --json FILE.kav" is
    // refused and "write --verify --json FILE.kav" is accepted.
    const bool jsonCommand = o.command == Command::verify || o.command == Command::show ||
                             o.command == Command::diff ||
                             (o.command == Command::write && o.verify);
    if (parsed.error.empty() && o.json && !jsonCommand) {
        parsed.error = "--json belongs to show, diff, verify and write --verify";
    }
    // Two cases share this test: --csv with another command than show, and --csv together with
    // --json. The message follows o.json, so "show --csv --json" is told that they exclude each
    // other and "read --csv" that it belongs to show.
    if (parsed.error.empty() && o.csv && (o.command != Command::show || o.json)) {
        parsed.error = o.json ? "--csv and --json exclude each other" : "--csv belongs to show";
    }
    // The text options count as given once their optional holds a value; empty texts were already
    // refused by their setter.
    const bool headingGiven = o.site || o.tag || o.engineer || o.comment || o.stamps;
    if (parsed.error.empty() && headingGiven && o.command != Command::report) {
        parsed.error = "--site, --tag, --engineer, --comment and --stamps belong to report";
    }
    // The commands that talk to regulators on the line. The others here work on files alone, so an
    // address list given to them is an error and not silently ignored.
    const bool lineCommand =
        o.command == Command::read || o.command == Command::write || o.command == Command::verify;
    if (parsed.error.empty() && o.addresses && !lineCommand) {
        parsed.error = "--address belongs to read, write and verify";
    }
    return parsed;
}

}  // namespace kav::cli

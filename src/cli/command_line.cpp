/*
 * Turns kavctl's arguments into a CommandLine by way of CLI11. The command word is found first,
 * wherever it stands among the options, and CLI11 then gets the words with the command in front.
 * Its callbacks and flags write straight into the option structs of the CommandLine being filled,
 * and bad values are refused on the way; what is left to each command, such as the number of
 * files, is checked after the parse. The outcome is an error text, a text to print, or options for
 * a command to run, and answeredByParser deals with the first two.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "cli/address_list.h"
#include "cli/broker_url.h"
#include "cli/command_help.h"
#include "cli/kavctl.h"
#include "cli/metrics_address.h"
#include "cli/mqtt_messages.h"
#include "link/net_address.h"
#include "model/catalogue.h"
#include "model/line_choices.h"

namespace kav::cli {

namespace {

// CLI11 prints the options that share a group string under one heading, so the line options all
// have to use this constant.
const char* const lineGroup =
    "Line options, over KavTool.ini for this run only (the file is never changed)";

// Each command's word, in the order the usage errors list them. `ownHelp`: its usage errors
// point at its own --help and name an unknown option as one it does not take; the first six
// point at kavctl --help, as they always have.
struct CommandWord {
    // Has to equal the name given to addCommand: this table decides whether a word is a command,
    // and CLI11 is then asked for the subcommand of that name.
    const char* name;
    Command command;
    bool ownHelp;
};
constexpr CommandWord commandWords[] = {
    {"read", Command::read, false},     {"write", Command::write, false},
    {"verify", Command::verify, false}, {"show", Command::show, false},
    {"report", Command::report, false}, {"diff", Command::diff, false},
    {"ports", Command::ports, true},    {"scan", Command::scan, true},
    {"monitor", Command::monitor, true}};

// "read, write, ... or monitor".
std::string commandList() {
    std::string list;
    for (const CommandWord& word : commandWords) {
        // The last entry is known by its address, so the loop has to run over references; the
        // address of a copy would never match. The list ends in "ports, scan or monitor".
        if (!list.empty()) list += &word == std::end(commandWords) - 1 ? " or " : ", ";
        list += word.name;
    }
    return list;
}

// Command::none is not in the table and gives false, so the errors that come before a command is
// known point at kavctl --help.
bool hasOwnHelp(Command command) {
    for (const CommandWord& word : commandWords) {
        if (word.command == command) return word.ownHelp;
    }
    return false;
}

// kavctl's help: usage, description, the options in their groups, the commands (for kavctl
// itself) and the footer, each command's texts from its CommandHelp. CLI11's own marks
// (Needs:, Excludes:, type names) are left out: the descriptions say it in words.
class HelpLayout : public CLI::Formatter {
public:
    // column_width sets the column where CLI11 starts the descriptions. wrapped counts on the same
    // nameWidth for the room that is left, so the two have to change together.
    explicit HelpLayout(CommandHelp help) : help_(std::move(help)) { column_width(nameWidth); }

    std::string make_help(const CLI::App* app, std::string,
                          CLI::AppFormatMode mode) const override {
        // The description and the footer go in with their own line breaks; only option
        // descriptions and command summaries are refilled. The search below starts again from the
        // top after each erased newline, so a run of four also shrinks to two.
        std::string text = "Usage: " + help_.usage + "\n\n" + help_.description + "\n" +
                           make_groups(app, mode) + make_subcommands(app, mode) + "\n" +
                           help_.footer;
        // One empty line between the groups, not two.
        for (std::size_t at; (at = text.find("\n\n\n")) != std::string::npos;) text.erase(at, 1);
        return text;
    }
    // The option's own text ("9600|19200", "FILE.kav"); a flag has none.
    std::string make_option_opts(const CLI::Option* option) const override {
        const std::string& text = option->get_option_text();
        return text.empty() ? std::string() : " " + text;
    }
    // Refilling treats a newline in a description as a blank, so the line breaks written in the
    // define functions do not show in the help.
    std::string make_option_desc(const CLI::Option* option) const override {
        return wrapped(option->get_description());
    }
    std::string make_subcommand(const CLI::App* command) const override {
        std::stringstream out;
        CLI::detail::format_help(out, command->get_name(), wrapped(command->get_description()),
                                 nameWidth);
        return out.str();
    }

private:
    static constexpr std::size_t nameWidth = 24;
    static constexpr std::size_t lineWidth = 80;

    // The words refilled into lines that end before the terminal's 80th column.
    static std::string wrapped(const std::string& text) {
        // The text has 80 - 24 = 56 columns. At column 50 a word of five still fits (50 + 1 + 5 =
        // 56), and one of six starts a new line. A word longer than 56 stays whole on a line of
        // its own. The lines carry no indent here, as CLI11 adds it after each newline.
        std::istringstream words(text);
        std::string result;
        std::size_t column = 0;
        for (std::string word; words >> word;) {
            if (column != 0 && column + 1 + word.size() > lineWidth - nameWidth) {
                result += '\n';
                column = 0;
            } else if (column != 0) {
                result += ' ';
                ++column;
            }
            result += word;
            column += word.size();
        }
        return result;
    }

    CommandHelp help_;
};

CLI::App* addCommand(CLI::App& app, const std::string& name, CommandHelp help) {
    // The summary is copied into the subcommand before `help` is moved into the layout, so this
    // line has to come first. Each command has a layout of its own, which is what makes its --help
    // show its own texts.
    CLI::App* command = app.add_subcommand(name, help.summary);
    command->formatter(std::make_shared<HelpLayout>(std::move(help)));
    command->group("Commands");
    // Left to the checks after parsing, which name the command in their words.
    command->allow_extras();
    return command;
}

// The plainest `read` for addValue: all but the empty text is taken. An unset name is empty too,
// so refusing the empty value here lets checkWords take an empty member as "not given".
std::optional<std::string> nonEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// An option whose value `read` takes (read gives nullopt for a value it refuses); `refusal`
// says, after the option's name, why a value is not good.
template <typename Target, typename Read, typename Refusal>
CLI::Option* addRefusing(CLI::App& app, const std::string& names, Target& target, Read read,
                         Refusal refusal, const std::string& valueName, const std::string& help) {
    // CLI11 runs the check before the callback, so the dereference finds a value: one that `read`
    // refuses has already ended the parse. `read` runs twice for a value and has to answer the
    // same both times. `target` is held by reference and has to live as long as the app.
    CLI::Option* option = app.add_option_function<std::string>(
        names, [&target, read](const std::string& v) { target = *read(v); }, help);
    // To CLI11 an empty string from a validator means that the value is good; other text becomes
    // the message of a ValidationError.
    option->check(CLI::Validator(
        [read, refusal](std::string& v) { return read(v) ? std::string() : refusal(v); },
        std::string()));
    option->option_text(valueName);
    return option;
}

// The same, refusing with "--name must be EXPECTED, not "VALUE"".
template <typename Target, typename Read>
CLI::Option* addValue(CLI::App& app, const std::string& names, Target& target, Read read,
                      const std::string& expected, const std::string& valueName,
                      const std::string& help) {
    // With the option's name in front, --address 7-3 ends as: --address must be a list of
    // addresses 1..99 such as 1,3,5-8, not "7-3". `expected` therefore has to read well after
    // "must be".
    return addRefusing(
        app, names, target, read,
        [expected](const std::string& v) { return "must be " + expected + ", not \"" + v + "\""; },
        valueName, help);
}

// The same for an option that may be given again and again, each value kept.
template <typename Item, typename Read>
CLI::Option* addRepeated(CLI::App& app, const std::string& names, std::vector<Item>& target,
                         Read read, const std::string& expected, const std::string& valueName,
                         const std::string& help) {
    // The callback gets the values of all occurrences together and appends them in the order
    // given; what `target` already holds stays.
    CLI::Option* option = app.add_option_function<std::vector<std::string>>(
        names,
        [&target, read](const std::vector<std::string>& values) {
            for (const std::string& v : values) target.push_back(*read(v));
        },
        help);
    // TakeAll replaces the app's default of keeping the last value. expected(1) without extra
    // arguments lets each occurrence take a single word: in --assign 3=/dev/a 4=/dev/b the second
    // pair is left over, and checkWords refuses it.
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->expected(1);
    option->allow_extra_args(false);
    option->check(CLI::Validator(
        [read, expected](std::string& v) {
            return read(v) ? std::string() : "must be " + expected + ", not \"" + v + "\"";
        },
        std::string()));
    option->option_text(valueName);
    return option;
}

// One of the line choices, given by its word.
template <typename Target>
CLI::Option* addChoice(CLI::App& app, const std::string& names, Target& target,
                       model::LineChoices choices, const std::string& help) {
    // One table of choices reads the word, words the refusal ("9600 or 19200") and names the value
    // in the help ("9600|19200"), so the three cannot drift apart.
    return addValue(
        app, names, target,
        [choices](const std::string& v) { return model::choiceNamed(choices, v); },
        model::choiceWords(choices, ", ", " or "), model::choiceWords(choices, "|", "|"), help);
}

// A list of line choices, each once: "9600,19200".
CLI::Option* addChoiceList(CLI::App& app, const std::string& names, std::vector<int>& target,
                           model::LineChoices choices, const std::string& help) {
    return addValue(
        app, names, target,
        [choices](const std::string& v) { return model::choiceListNamed(choices, v); },
        "a list of " + model::choiceWords(choices, ", ", " and "), "LIST", help);
}

// A device path, or a network line's URL that parses.
std::optional<std::string> deviceNamed(const std::string& text) {
    // A text that looks like a network address also has to parse as one. Other text is taken as a
    // path, and whether the device exists is not looked at here.
    if (link::looksLikeNetAddress(text) && !link::parseNetAddress(text).address) return std::nullopt;
    return nonEmpty(text);
}

// Runs only for a text that deviceNamed refused, so one that is not empty is a network address
// that did not parse, and parsing it again gives the reason.
std::string deviceRefusal(const std::string& text) {
    if (text.empty()) return "must be a device path or a URL, not \"\"";
    return "\"" + text + "\": " + link::parseNetAddress(text).reason;
}

// The options every command that opens a line shares, each defined here once.
void addSharedFolder(CLI::App& app, std::string& folder) {
    addValue(app, "--shared-folder", folder, nonEmpty, "a folder", "DIR",
             "use DIR instead of /var/lib/kavtool")
        ->group(lineGroup);
}

void addPortOrDevice(CLI::App& app, LineOptions& o) {
    CLI::Option* port = addValue(
        app, "--port", o.comNumber, model::comNumberNamed, model::comRangeText(), "N",
        "COM port " + model::comRangeText() + " (COMn is DIR/ports/comN, else /dev/ttyS<N-1>)");
    CLI::Option* device = addRefusing(
        app, "--device", o.devicePath, deviceNamed, deviceRefusal, "PATH|URL",
        "this serial device instead of a COM port, or a line behind a serial device server: "
        "rfc2217://HOST:PORT or tcp://HOST:PORT");
    // Giving both raises CLI11's ExcludesError, which inOurWords turns into "--port and --device
    // do not go together".
    port->excludes(device)->group(lineGroup);
    device->excludes(port)->group(lineGroup);
}

// For the commands that work at one line setting. scan tries several, so it defines the same names
// itself with lists as values.
void addLineSetting(CLI::App& app, LineOptions& o) {
    addChoice(app, "--speed,--baud", o.baudRate, model::speedChoices,
              "line speed (--baud is the same option)")
        ->group(lineGroup);
    addChoice(app, "--parity", o.parity, model::parityChoices, "parity")->group(lineGroup);
    addChoice(app, "--stop-bits", o.stopBits, model::stopBitsChoices, "stop bits")
        ->group(lineGroup);
    addChoice(app, "--timeout", o.timeoutMs, model::timeoutChoices, "reply timeout in milliseconds")
        ->group(lineGroup);
}

// The target's type is left open, so that it may also be an optional list, which tells "not given"
// from a list that was given.
template <typename Target>
void addAddresses(CLI::App& app, Target& target, const std::string& help) {
    addValue(app, "--address", target, parseAddressList,
             "a list of addresses 1..99 such as 1,3,5-8", "LIST", help)
        ->group(lineGroup);
}

// read, write and verify: one regulator or a line of them.
void addDeviceLine(CLI::App& app, CtlOptions& o) {
    addSharedFolder(app, o.sharedFolder);
    addPortOrDevice(app, o);
    addLineSetting(app, o);
    addAddresses(app, o.addresses,
                 "the regulators on the line: one address 1..99 or a list such as 1,3,5-8\n"
                 "(default: KavTool.ini's); the port is opened once and the devices are\n"
                 "served one after the other");
    addValue(app, "--comlog", o.commLogPath, nonEmpty, "a file path", "PATH",
             "where the communication log goes (default: comlog.txt in the shared\n"
             "folder); each device's log replaces the previous one unless PATH holds\n"
             "{addr}, e.g. --comlog comlog-{addr}.txt");
}

const char* const jsonOfDevices =
    "print one JSON document on stdout instead of the text: model, options,\n"
    "parameters, differences and each address with its outcome; the progress\n"
    "texts then go to stderr";

void defineRead(CLI::App& app, CtlOptions& o) {
    // read has no positional file: parameterFile is what -o writes here, while write, verify, show
    // and report fill it from the word FILE.kav as their input.
    CLI::App* read = addCommand(app, "read", readHelp());
    addDeviceLine(*read, o);
    addValue(*read, "-o,--output", o.parameterFile, nonEmpty, "a file name", "FILE.kav",
             "save the set read as a parameter file of the identified model (only when\n"
             "the options and every row were read); FILE must be a regular file or a\n"
             "new one; with several addresses the name must hold {addr}, e.g.\n"
             "-o line3-{addr}.kav");
}

void defineWrite(CLI::App& app, CtlOptions& o) {
    CLI::App* write = addCommand(app, "write", writeHelp());
    addDeviceLine(*write, o);
    CLI::Option* verify = write->add_flag(
        "--verify", o.verify,
        "after a write that moved every row, read the regulator back as read does\n"
        "(its frames follow the write's in the same log) and compare it with the\n"
        "file as verify does; exit 1 naming the parameters that differ or were not\n"
        "read back");
    // needs(verify) makes --json alone an error, worded "--json needs --verify"; the pointer to
    // the first flag is kept for this.
    write->add_flag("--json", o.json, std::string("(with --verify) ") + jsonOfDevices)
        ->needs(verify);
    // Not marked as required in CLI11: a missing or a second file is left to checkWords, whose
    // message names the command.
    write->add_option("FILE.kav", o.parameterFile);
}

void defineVerify(CLI::App& app, CtlOptions& o) {
    CLI::App* verify = addCommand(app, "verify", verifyHelp());
    addDeviceLine(*verify, o);
    verify->add_flag("--json", o.json, jsonOfDevices);
    verify->add_option("FILE.kav", o.parameterFile);
}

void defineShow(CLI::App& app, CtlOptions& o) {
    CLI::App* show = addCommand(app, "show", showHelp());
    // The pointers tie the three flags together: --csv excludes --json and --bom needs --csv, so
    // --bom goes with neither --json nor the plain text.
    CLI::Option* json =
        show->add_flag("--json", o.json,
                       "print one JSON document instead of the text: model, options and the\n"
                       "parameters (register, label, value, meaning, range, caption as on the\n"
                       "form, unit)");
    CLI::Option* csv = show->add_flag("--csv", o.csv,
                   "print the same rows as CSV with a header line: register, caption (as on\n"
                   "the form), label, value, unit, meaning, min, max, in_range (true/false);\n"
                   "UTF-8, without a byte order mark unless --bom")
        ->excludes(json);
    show->add_flag("--bom", o.bom,
                   "(with --csv) start with a UTF-8 byte order mark, which a spreadsheet\n"
                   "program set to a Japanese locale needs to read the text right")
        ->needs(csv);
    show->add_option("FILE.kav", o.parameterFile);
}

void defineReport(CLI::App& app, CtlOptions& o) {
    CLI::App* report = addCommand(app, "report", reportHelp());
    // The output goes to reportFile because parameterFile holds the input here. That -o is needed
    // is checked in checkWords, not by CLI11.
    addValue(*report, "-o,--output", o.reportFile, nonEmpty, "a file name", "FILE.pdf",
             "the PDF to write (needed)");
    addValue(*report, "--site", o.site, nonEmpty, "a text", "TEXT",
             "the report's 設置場所 line (left out when not given)");
    addValue(*report, "--tag", o.tag, nonEmpty, "a text", "TEXT", "the report's 機器番号 line");
    addValue(*report, "--engineer", o.engineer, nonEmpty, "a text", "TEXT",
             "the report's 担当者 line");
    addValue(*report, "--comment", o.comment, nonEmpty, "a text", "TEXT",
             "the report's コメント line");
    report->add_flag("--stamps", o.stamps,
                     "empty stamp boxes 担当 / 確認 / 承認 at the top right");
    report->add_option("FILE.kav", o.parameterFile);
}

void defineDiff(CLI::App& app, CtlOptions& o) {
    CLI::App* diff = addCommand(app, "diff", diffHelp());
    diff->add_flag("--json", o.json,
                   "print one JSON document instead of the text: both files' model and\n"
                   "options and the differences");
    // Positionals fill in the order of their definition, so the first word is A and the second B.
    // A single word leaves secondFile empty, which is how checkWords notices that a file is
    // missing.
    diff->add_option("A.kav", o.parameterFile);
    diff->add_option("B.kav", o.secondFile);
}

std::optional<std::pair<int, std::string>> assignment(const std::string& text) {
    // Split at the first =, so the path may hold others: "3=/dev/a=b" gives 3 and /dev/a=b. "3="
    // is refused and not taken as a wish to remove the link.
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq + 1 == text.size()) return std::nullopt;
    const std::optional<int> n = model::comNumberNamed(std::string_view(text).substr(0, eq));
    if (!n) return std::nullopt;
    return std::pair{*n, text.substr(eq + 1)};
}

void definePorts(CLI::App& app, PortsOptions& o) {
    CLI::App* ports = addCommand(app, "ports", portsHelp());
    addSharedFolder(*ports, o.sharedFolder);
    CLI::Option* json =
        ports->add_flag("--json", o.json, "print the map and the devices as one JSON document");
    CLI::Option* assign =
        addRepeated(*ports, "--assign", o.assign, assignment,
                    "N=PATH with N " + model::comRangeText(), "N=PATH",
                    "point COMn at the device PATH (an absolute path, best the by-id one); an\n"
                    "existing link is replaced in one step, anything else at DIR/ports/comN is\n"
                    "left alone and reported. A folder or a device that is no serial line is\n"
                    "refused (exit 2); a PATH not there yet or a device already behind another\n"
                    "COM number is linked with a warning. PATH may also be a network line,\n"
                    "rfc2217://HOST:PORT or tcp://HOST:PORT, kept in DIR/ports/comN.net");
    CLI::Option* unassign =
        addRepeated(*ports, "--unassign", o.unassign, model::comNumberNamed,
                    "a COM number " + model::comRangeText(), "N",
                    "remove the link or the network line, so COMn leads to /dev/ttyS<N-1> again");
    // A run either prints the map as JSON or changes the links; CLI11 refuses the two together.
    json->excludes(assign)->excludes(unassign);
}

void defineScan(CLI::App& app, ScanOptions& o) {
    CLI::App* scan = addCommand(app, "scan", scanHelp());
    addSharedFolder(*scan, o.sharedFolder);
    addPortOrDevice(*scan, o);
    // The lists and the timeout go straight into the scan's request, while the port and the folder
    // stay in ScanOptions itself.
    ports::ScanRequest& r = o.request;
    addAddresses(*scan, r.addresses, "addresses to try, such as 1,3,5-8 (default 1-99)");
    // These names take one value in other commands and a list here. Either way a single word
    // follows, so the search for the command word needs no difference between them.
    addChoiceList(*scan, "--speed,--baud", r.speeds, model::speedChoices,
                  "speeds to try: " + model::choiceWords(model::speedChoices, ",", ",") +
                      " (default all; --baud is the same option)")
        ->group(lineGroup);
    addChoiceList(
        *scan, "--parity", r.parities, model::parityChoices,
        "parities to try: " + model::choiceWords(model::parityChoices, ",", ",") + " (default all)")
        ->group(lineGroup);
    addChoiceList(*scan, "--stop-bits", r.stopBits, model::stopBitsChoices,
                  "stop bits to try: " + model::choiceWords(model::stopBitsChoices, ",", ",") +
                      " (default all)")
        ->group(lineGroup);
    // timeoutMs is read here before a word is parsed, so the help names the default even when
    // --timeout stands on the same command line.
    addChoice(*scan, "--timeout", r.timeoutMs, model::timeoutChoices,
              "reply timeout in milliseconds (default " + std::to_string(r.timeoutMs) + ")")
        ->group(lineGroup);
    scan->add_flag("--first", r.stopAtFirst, "stop at the first regulator found");
    scan->add_flag("--json", o.json,
                   "print one JSON document on stdout; the progress goes to stderr");
}

const char* const publishGroup =
    "Publishing (see also the README's \"Sending live values to MQTT and Prometheus\")";

std::optional<std::size_t> queueLength(const std::string& text) {
    // For an unsigned type from_chars accepts no sign, and it reports overflow in `ec`. It stops
    // at the first character that is no digit, so "100x" fails the test on `ptr`. 1 and 10000000
    // still pass.
    std::size_t n = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || n == 0 ||
        n > 10000000) {
        return std::nullopt;
    }
    return n;
}

void addPublishing(CLI::App& app, PublishOptions& o) {
    addRefusing(
        app, "--mqtt", o.broker,
        [](const std::string& v) {
            std::string why;
            return parseBrokerUrl(v, why);
        },
        [](const std::string& v) {
            std::string why;
            parseBrokerUrl(v, why);
            return "\"" + v + "\" " + why + " (mqtt://HOST[:PORT] or mqtts://)";
        },
        "URL",
        "publish to the MQTT broker at mqtt://HOST[:PORT] (1883) or mqtts://HOST[:PORT] (TLS, "
        "8883, checked against the system's CA store)")
        ->group(publishGroup);
    addValue(app, "--mqtt-ca", o.caFile, nonEmpty, "a file", "FILE",
             "check an mqtts:// broker against this CA certificate instead")
        ->group(publishGroup);
    addValue(app, "--mqtt-user", o.user, nonEmpty, "a user name", "NAME",
             "log in as NAME; the password comes from --mqtt-password-file or the environment "
             "variable " + std::string(passwordVariable) + ", never from the command line")
        ->group(publishGroup);
    addValue(app, "--mqtt-password-file", o.passwordFile, nonEmpty, "a file", "FILE",
             "the password for --mqtt-user, in a file readable by its owner only")
        ->group(publishGroup);
    // topicPrefixError returns an empty text for a good prefix, so the one function both decides
    // and gives the reason.
    addRefusing(
        app, "--mqtt-topic", o.topicPrefix,
        [](const std::string& v) {
            return topicPrefixError(v).empty() ? std::optional<std::string>(v) : std::nullopt;
        },
        [](const std::string& v) { return "\"" + v + "\" " + topicPrefixError(v); }, "PREFIX",
        "the topics' prefix (default: kav/<host name>/<COMn or device name>): PREFIX/status "
        "online/offline (retained, offline also as the last will), PREFIX/ADDRESS/availability "
        "online/offline (retained), PREFIX/ADDRESS/state the --json object with a \"sequence\" "
        "number, PREFIX/lost how many states the full queue dropped; all at QoS 1")
        ->group(publishGroup);
    // The hour in the help is 3600 s / 0.2 s = 18000 ticks; the number and the wording have to
    // change together.
    addValue(app, "--mqtt-queue", o.queueLength, queueLength, "a number of states 1..10000000",
             "N",
             "states kept in memory while the broker is away, delivered in order once it is "
             "back; when full, the oldest go first (default 18000, an hour of the 200 ms ticks)")
        ->group(publishGroup);
    // As with --mqtt, the text is parsed once for the value and once more for the reason.
    addRefusing(
        app, "--metrics", o.metrics,
        [](const std::string& v) {
            std::string why;
            return parseMetricsAddress(v, why);
        },
        [](const std::string& v) {
            std::string why;
            parseMetricsAddress(v, why);
            return "\"" + v + "\" " + why;
        },
        "[ADDR:]PORT",
        "serve GET /metrics in the Prometheus text format on ADDR (default 127.0.0.1, this "
        "machine only) and PORT: per regulator kav_up, each row's raw value kav_value, the lamps "
        "kav_lamp (0/1), and the counters kav_exchanges_total, kav_no_reply_exchanges_total and "
        "kav_error_reply_exchanges_total; anything else is answered 404")
        ->group(publishGroup);
}

void defineMonitor(CLI::App& app, MonitorOptions& o) {
    CLI::App* monitor = addCommand(app, "monitor", monitorHelp());
    addSharedFolder(*monitor, o.sharedFolder);
    addPortOrDevice(*monitor, o);
    addLineSetting(*monitor, o);
    addAddresses(*monitor, o.addresses,
                 "the regulators, such as 1 or 1-3 or 1,4 (default: KavTool.ini's)");
    addValue(*monitor, "--duration", o.duration, parseDuration, "a time such as 90s, 10m, 24h",
             "TIME",
             "end after TIME: 90s, 10m, 24h, 2d or seconds (default: run until SIGINT\n"
             "or SIGTERM, which end the run after the exchange in flight)");
    CLI::Option* record =
        addValue(*monitor, "--record", o.recordFile, nonEmpty, "a file name", "FILE.csv",
                 "write a sample of every regulator into FILE.csv every --interval (the CSV\n"
                 "below, one line per regulator and sample), flushed to disk after each\n"
                 "line; FILE must be a regular file or a new one: a record this command\n"
                 "wrote before is added to (its header kept once), anything else refused");
    CLI::Option* interval =
        addValue(*monitor, "--interval", o.interval, parseDuration, "a time such as 10, 60s, 5m",
                 "TIME", "the sampling interval for --record, as --duration (10, 60s, 5m)");
    // The two need each other, so one alone is refused, as in "--record needs --interval". --bom
    // needs --record and through it --interval as well.
    record->needs(interval);
    interval->needs(record);
    monitor
        ->add_flag("--bom", o.bom,
                   "(with --record) start FILE.csv with a UTF-8 byte order mark, which a\n"
                   "spreadsheet program set to a Japanese locale needs to read it right")
        ->needs(record);
    monitor->add_flag("--json", o.json, "one JSON object per line instead of the table or the CSV");
    addPublishing(*monitor, o.publish);
}

// Holds the CLI11 app together with the CommandLine it fills. The callbacks keep references into
// `line`, so a Parser has to stay the object it was built as: the app of a copy would still write
// into the first one's line.
struct Parser {
    CLI::App app{"", "kavctl"};
    CommandLine line;

    Parser() {
        app.formatter(std::make_shared<HelpLayout>(kavctlHelp()));
        app.set_help_flag("-h,--help", "this help");
        app.set_version_flag("--version", "kavctl " + std::string(model::toolVersion),
                             "the version");
        // The last of an option given twice counts; a flag takes no value.
        app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        app.option_defaults()->disable_flag_override();
        // The help flag and the option defaults above have to be set before this point, as CLI11
        // passes them on when a subcommand or an option is created and not later. The first six
        // commands share line.ctl, whose `command` tells them apart.
        defineRead(app, line.ctl);
        defineWrite(app, line.ctl);
        defineVerify(app, line.ctl);
        defineShow(app, line.ctl);
        defineReport(app, line.ctl);
        defineDiff(app, line.ctl);
        definePorts(app, line.ports);
        defineScan(app, line.scan);
        defineMonitor(app, line.monitor);
    }

    // The names of the options that take a value, so the word that follows one is not taken
    // for the command.
    std::set<std::string> valueOptions() const {
        std::set<std::string> names;
        // An empty filter gives all the subcommands defined; the call without an argument would
        // give those already parsed, and there are none yet.
        for (const CLI::App* command : app.get_subcommands({})) {
            for (const CLI::Option* option : command->get_options()) {
                // A flag takes no value, and a positional has no name to meet on the command line.
                // The options of all commands go into one set because the command is not known yet
                // when the set is used.
                if (option->get_items_expected_max() == 0 || option->get_positional()) continue;
                for (const std::string& n : option->get_lnames()) names.insert("--" + n);
                for (const std::string& n : option->get_snames()) names.insert("-" + n);
            }
        }
        return names;
    }
};

// Where the first word that is neither an option nor an option's value stands; args.size()
// when there is none.
std::size_t commandWordAt(const std::vector<std::string>& args,
                          const std::set<std::string>& valueOptions) {
    // In --port 3 read, --port is in the set and the 3 is stepped over, so the result is 2.
    // --port=3 is not in the set and skips nothing. A lone "-" or an empty argument counts as the
    // word. An option at the very end that lacks its value still gives args.size().
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg[0] != '-') return i;
        if (valueOptions.count(arg) != 0) ++i;
    }
    return args.size();
}

bool has(const std::vector<std::string>& args, std::initializer_list<const char*> words) {
    return std::any_of(args.begin(), args.end(), [&](const std::string& a) {
        return std::find(words.begin(), words.end(), a) != words.end();
    });
}

// CLI11's message in kavctl's words. CLI11 names the option first: "--timeout: must be ...",
// "--port: 1 required TEXT missing", "--port excludes --device", "--record requires
// --interval", "json was given a disallowed flag override".
std::string inOurWords(const CLI::ParseError& e) {
    const std::string what = e.what();
    const std::string kind = e.get_name();
    const std::size_t colon = what.find(": ");
    // Takes out the first colon only: "--timeout: must be ..." becomes "--timeout must be ...",
    // and colons inside the message stay.
    if (kind == "ValidationError" && colon != std::string::npos) {
        return what.substr(0, colon) + " " + what.substr(colon + 2);
    }
    if (kind == "ArgumentMismatch") {
        // The name ends at the first colon or blank, whichever comes first: "--port: 1 required"
        // gives --port, and "json was given" gives json, which gets its dashes back on the next
        // line. --json=false so ends as "--json takes no value".
        std::string name = what.substr(0, what.find_first_of(": "));
        if (name.rfind("-", 0) != 0) name = "--" + name;
        if (what.find("flag override") != std::string::npos) return name + " takes no value";
        if (what.find("missing") != std::string::npos) return name + " needs a value";
    }
    // Replaces the verb between two option names: "--record requires --interval" becomes "--record
    // needs --interval".
    const auto pair = [&what](const std::string& verb, const std::string& ours) {
        const std::size_t at = what.find(verb);
        return what.substr(0, at) + ours + what.substr(at + verb.size());
    };
    if (kind == "ExcludesError") return pair(" excludes ", " and ") + " do not go together";
    if (kind == "RequiresError") return pair(" requires ", " needs ");
    // Errors that match none of the cases above keep CLI11's own words.
    return what;
}

Command commandNamed(const std::string& name) {
    for (const CommandWord& word : commandWords) {
        if (name == word.name) return word.command;
    }
    return Command::none;
}

// What the parser leaves to the command: how many files it got, what no option took, and
// read's output names for several devices.
std::string checkWords(const CommandLine& line, const std::string& name,
                       const std::vector<std::string>& left) {
    const CtlOptions& o = line.ctl;
    // Tested before the rules of each command, so read --sped 9600 is told as an unknown option
    // and not as a file too many. Only the first word left over is looked at, and a lone "-" does
    // not count as an option.
    const std::string unknown =
        !left.empty() && left.front().size() > 1 && left.front()[0] == '-' ? left.front() : "";
    if (!unknown.empty()) {
        return hasOwnHelp(line.command) ? name + " does not take " + unknown : "unknown option " + unknown;
    }
    switch (line.command) {
        case Command::read:
            if (!left.empty()) return "read takes no file argument (use -o FILE.kav)";
            // Without {addr} the name would be the same for each device, so with --address 1-3
            // three sets would share one file name. A list of one address needs no placeholder.
            if (!o.parameterFile.empty() && o.addresses && o.addresses->size() > 1 &&
                !hasAddressPlaceholder(o.parameterFile)) {
                return "-o needs {addr} in the file name when --address names several devices";
            }
            return {};
        case Command::write:
        case Command::verify:
        case Command::show:
        case Command::report:
            // CLI11 puts the first word into the positional and any further ones into `left`, so
            // the two tests together mean exactly one file.
            if (!left.empty() || o.parameterFile.empty()) {
                return name + " needs exactly one FILE.kav";
            }
            if (line.command == Command::report && o.reportFile.empty()) {
                return "report needs -o FILE.pdf";
            }
            return {};
        case Command::diff:
            if (!left.empty() || o.secondFile.empty()) return "diff needs two files: A.kav B.kav";
            return {};
        case Command::monitor:
            if (!left.empty()) return name + " does not take " + left.front();
            // Called after the parse, when the publishing options are all in, whatever their order
            // on the command line; the text it returns is the error.
            return checkPublishOptions(line.monitor.publish);
        case Command::ports:
        case Command::scan:
            if (!left.empty()) return name + " does not take " + left.front();
            return {};
        case Command::none:
            break;
    }
    return {};
}

std::string withHelpHint(const std::string& error, Command command, const std::string& name) {
    return error + " (see kavctl " + (hasOwnHelp(command) ? name + " " : std::string()) + "--help)";
}

}  // namespace

// Runs the whole parser and hands on the monitor's part. `options` is overwritten even when an
// error comes back. A command line that asks for help or the version gives no error.
std::string parseMonitorOptions(const std::vector<std::string>& args, MonitorOptions& options) {
    const CommandLine line = parseCommandLine(args);
    options = line.monitor;
    if (line.error.empty() && line.printed.empty() && line.command != Command::monitor) {
        return "not a monitor command line";
    }
    return line.error;
}

// Goes by the raw words, so it has an answer even for a command line that does not parse.
bool asksForJson(const std::vector<std::string>& args) { return has(args, {"--json"}); }

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    Parser parser;
    // A reference into the local parser, so each return below hands out a copy.
    CommandLine& line = parser.line;
    const std::size_t at = commandWordAt(args, parser.valueOptions());
    // Without a command CLI11 does not run at all: the help, the version or the error is made
    // here, and help wins when both are asked for.
    if (at == args.size()) {
        if (has(args, {"--help", "-h"})) {
            line.printed = parser.app.help();
        } else if (has(args, {"--version"})) {
            line.printed = "kavctl " + std::string(model::toolVersion) + "\n";
        } else {
            line.error = withHelpHint("no command given (" + commandList() + ")",
                                      Command::none, "");
        }
        return line;
    }
    const std::string name = args[at];
    line.command = commandNamed(name);
    if (line.command == Command::none) {
        line.error =
            withHelpHint("unknown command " + name + " (" + commandList() + ")", Command::none, "");
        return line;
    }
    line.ctl.command = line.command;

    // The command first, then the options that came before it, then the rest; CLI11 takes
    // its arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend() - static_cast<long>(at) - 1);
    // For --port 3 read -o x.kav the vector becomes x.kav, -o, 3, --port, read. Taken from the
    // back, that is read --port 3 -o x.kav: the options before the command become options of the
    // command.
    reversed.insert(reversed.end(), args.rend() - static_cast<long>(at), args.rend());
    reversed.push_back(name);
    std::string error;
    try {
        parser.app.parse(reversed);
        // allow_extras keeps the words that no option took in the subcommand's list instead of
        // throwing. The check runs only after a parse that went through, so an error of CLI11
        // comes first.
        error = checkWords(line, name, parser.app.get_subcommand(name)->remaining());
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is a ParseError too, so it has to be caught before the general case. help()
        // passes on to the subcommand being parsed, so kavctl read --help prints read's text.
        line.printed = parser.app.help();
    } catch (const CLI::ParseError& e) {
        error = inOurWords(e);
    }
    // `error` is still empty after a request for help, so a line has either a text to print or an
    // error.
    if (!error.empty()) line.error = withHelpHint(error, line.command, name);
    return line;
}

std::optional<int> answeredByParser(const CommandLine& line, std::ostream& out,
                                    Complaints& complaints) {
    // nullopt means that the command still has to run. A usage error goes to `complaints` and
    // gives exitUsage; a help or version text goes to `out` and counts as success.
    if (!line.error.empty()) {
        complaints.say(line.error);
        return exitUsage;
    }
    if (!line.printed.empty()) {
        out << line.printed;
        return exitSuccess;
    }
    return std::nullopt;
}

}  // namespace kav::cli

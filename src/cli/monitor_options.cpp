#include "cli/monitor_options.h"

#include <charconv>

#include "cli/address_list.h"
#include "cli/subcommand.h"
#include "model/comm_settings.h"

namespace kav::cli {

const char* const monitorUsage =
    R"USAGE(Usage: kavctl [--shared-folder DIR] monitor [--port N | --device PATH] [--address LIST]
                  [--baud B] [--parity P] [--stop-bits S] [--timeout MS] [--json]
                  [--duration TIME] [--record FILE.csv --interval TIME]
                  [--mqtt URL [--mqtt-ca FILE] [--mqtt-user NAME] [--mqtt-password-file FILE]
                   [--mqtt-topic PREFIX] [--mqtt-queue N]]

Watches the regulators on a line as the tool's monitor window does: each is identified
with the window's start-up reads, then one register is read every 200 ms in the window's
row order, decoded and shown with the window's texts ("xxxx" not read, "----" below the
display limit, "LLLL"/"HHHH" out of range) and lamps. With several addresses
(--address 1-3) the 200 ms ticks go to one regulator after the other, so each one's
rows come round as in the window, n times slower (three regulators: every 3 x 200 ms).
A regulator that stops answering is shown as "応答なし" and asked again in each of its
turns; when it answers again it is identified again. The others go on. When the line
itself goes (the adapter pulled out, the device gone, its COM link removed or pointed
elsewhere), that is said on stderr ("line lost on COM3; ...") and the same device is
opened again half a second later, then at doubling waits up to 10 s, never another one;
meanwhile every regulator is taken as not answering. Once it is back ("line back on
COM3") each regulator is identified anew.

  --port N          COM port 1..24 (default: KavTool.ini's)
  --device PATH     this serial device instead of a COM port
  --address LIST    the regulators, such as 1 or 1-3 or 1,4 (default: KavTool.ini's)
  --baud, --parity, --stop-bits, --timeout
                    the line setting, as for read (default: KavTool.ini's)
  --duration TIME   end after TIME: 90s, 10m, 24h, 2d or seconds (default: run until
                    SIGINT or SIGTERM, which end the run after the exchange in flight)
  --record FILE.csv write a sample of every regulator into FILE.csv every --interval
                    (the CSV below, one line per regulator and sample), flushed to disk
                    after each line; FILE must be a regular file or a new one and is
                    replaced
  --interval TIME   the sampling interval for --record, as --duration (10, 60s, 5m)
  --json            one JSON object per line instead of the table or the CSV

Output on stdout:
  a terminal        a table redrawn in place after each cycle: one column per regulator
                    with its model line and the window's rows and lamps (O lit, _ dark)
  not a terminal    a CSV header line, then a line per regulator each time all its rows
                    were read once more (one cycle)
  --json            the same lines as JSON objects: {"time", "address", "model",
                    "answering", "rows": {"output": {"text", "value"}, ...}}, and
                    {"time", "line": "lost" or "back", "port"} when the line goes or
                    comes back
A lost line shows in the table's heading as "回線が切断されました", and in the CSV as a
line per regulator not answering; every --record sample of the gap is written, as not
answering.
Each line holds the local time in ISO 8601 with its offset (2026-12-15T21:30:00.200+09:00),
the address, the model line ("KAV40 - V-FB", "KAV30", "??"; empty/null before any
answer), whether it answers, and for each row (output, load_voltage, load_current,
load_power, control_input, vr1, vr2, vr3, al_do, di, analog_input, analog_output) the
text the window shows and the register's value as read. A value with no normal reply,
and a row the model does not have, is empty in CSV and null in JSON (its text too when
the model does not have the row); never a stand-in number.

Exit status: 0 the run ended as asked (the duration passed, or SIGINT/SIGTERM); 1 no
regulator answered the identification at the start; 2 usage error, or FILE.csv cannot
be created, or the output cannot be written (the run ends there); 3 the port could not
be opened; 4 writing FILE.csv failed during the run (the run ends there).
)USAGE";

namespace {

std::optional<int> number(std::string_view text) {
    int n = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return n;
}

std::optional<int> oneOf(std::string_view text, std::initializer_list<int> allowed) {
    const std::optional<int> v = number(text);
    for (int a : allowed) {
        if (v == a) return v;
    }
    return std::nullopt;
}

std::optional<int> parityCode(std::string_view text) {
    if (text == "even") return model::ParityCode::even;
    if (text == "none") return model::ParityCode::none;
    if (text == "odd") return model::ParityCode::odd;
    return std::nullopt;
}

}  // namespace

std::optional<std::chrono::seconds> parseDuration(std::string_view text) {
    long long count = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, count);
    if (ptr == text.data() || ec != std::errc() || count <= 0) return std::nullopt;
    const std::string_view unit(ptr, static_cast<std::size_t>(end - ptr));
    long long factor = 0;
    if (unit.empty() || unit == "s") factor = 1;
    if (unit == "m") factor = 60;
    if (unit == "h") factor = 3600;
    if (unit == "d") factor = 86400;
    constexpr long long year = 366LL * 86400;
    if (factor == 0 || count > year / factor) return std::nullopt;
    return std::chrono::seconds(count * factor);
}

std::string parseMonitorOptions(const std::vector<std::string>& args, MonitorOptions& o) {
    bool seenWord = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string v;
        bool missing = false;
        const std::string& arg = args[i];
        auto bad = [&](const std::string& expected) {
            return missing ? arg + " needs a value"
                           : arg + " must be " + expected + ", not \"" + v + "\"";
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--json") {
            o.json = true;
        } else if (takeValue(args, i, "--shared-folder", v, missing)) {
            if (missing || v.empty()) return bad("a folder");
            o.sharedFolder = v;
        } else if (takeValue(args, i, "--port", v, missing)) {
            o.comNumber = number(v);
            if (missing || !o.comNumber || *o.comNumber < 1 ||
                *o.comNumber > model::highestComNumber) {
                return bad("1..24");
            }
        } else if (takeValue(args, i, "--device", v, missing)) {
            if (missing || v.empty()) return bad("a device path");
            o.devicePath = v;
        } else if (takeValue(args, i, "--address", v, missing)) {
            o.addresses = parseAddressList(v);
            if (missing || !o.addresses) return bad("a list of addresses 1..99 such as 1-3");
        } else if (takeValue(args, i, "--baud", v, missing)) {
            o.baudRate = oneOf(v, {9600, 19200});
            if (missing || !o.baudRate) return bad("9600 or 19200");
        } else if (takeValue(args, i, "--parity", v, missing)) {
            o.parity = parityCode(v);
            if (missing || !o.parity) return bad("even, none or odd");
        } else if (takeValue(args, i, "--stop-bits", v, missing)) {
            o.stopBits = oneOf(v, {1, 2});
            if (missing || !o.stopBits) return bad("1 or 2");
        } else if (takeValue(args, i, "--timeout", v, missing)) {
            o.timeoutMs = oneOf(v, {50, 100, 200});
            if (missing || !o.timeoutMs) return bad("50, 100 or 200");
        } else if (takeValue(args, i, "--duration", v, missing)) {
            o.duration = parseDuration(v);
            if (missing || !o.duration) return bad("a time such as 90s, 10m, 24h");
        } else if (takeValue(args, i, "--interval", v, missing)) {
            o.interval = parseDuration(v);
            if (missing || !o.interval) return bad("a time such as 10, 60s, 5m");
        } else if (takeValue(args, i, "--record", v, missing)) {
            if (missing || v.empty()) return bad("a file name");
            o.recordFile = v;
        } else if (std::string error; takePublishOption(args, i, o.publish, error)) {
            if (!error.empty()) return error;
        } else if (arg == "monitor" && !seenWord) {
            seenWord = true;
        } else {
            return "monitor does not take " + arg;
        }
    }
    if (o.help) return {};
    if (o.comNumber && o.devicePath) return "--port and --device do not go together";
    if (o.recordFile && !o.interval) return "--record needs --interval";
    if (o.interval && !o.recordFile) return "--interval belongs to --record";
    return checkPublishOptions(o.publish);
}

}  // namespace kav::cli

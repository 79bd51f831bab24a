/*
 * Parses the command line into a SimOptions with one DeviceOptions for each regulator on the line,
 * and applies such an entry to a Regulator. parseArguments() walks the arguments once from left to
 * right, stops at the first error or at --help, and checks what spans several options only after
 * the walk. Values, faults and delays are collected under the device they belong to and reach the
 * regulator later, in configure(). The small parsers return nullopt for malformed text and leave
 * the wording of the message to their caller.
 */
#include "sim/sim_options.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "model/comm_settings.h"
#include "model/line_choices.h"

namespace kav::sim {

namespace {

std::string lineSettingWords() {
    return model::choiceWords(model::speedChoices, "|", "|") + ", " +
           model::choiceWords(model::parityChoices, "|", "|") + ", " +
           model::choiceWords(model::stopBitsChoices, "|", "|");
}

}  // namespace

// Put together at start-up because the line setting words come from the same choice tables that
// parseDevice() searches. The other ranges and words are typed by hand and have to be kept in step
// with the parsers below.
const std::string usageText =
    "usage: kavsim --model KAV40|KAV30|KAV30E [--options N] [--address N] --link PATH\n"
    "              [--set REG=VALUE]...\n"
    "              [--fault REG=noreply|error|short|garbage|split|ignore-write|late-once]...\n"
    "              [--fault REG=duplicate:MS]... [--delay REG=MS]... [--echo]\n"
    "              [--hang-up-after N [--back-after SECONDS]] [--noise MS]\n"
    "       kavsim --device MODEL:ADDRESS[:OPTIONS[:SPEED:PARITY:STOPBITS]] [--device ...]...\n"
    "              --link PATH [...]\n"
    "Simulates a regulator on a pseudo-terminal linked at PATH (which must not exist) until\n"
    "SIGTERM or SIGINT. REG is 4 hexadecimal digits, VALUE a decimal number (-32768..65535),\n"
    "N the option word (KAV40: 1 analog input, 2 alarm 2, 4 digital output, 8 analog output;\n"
    "KAV30/KAV30E: 1 current detection) or the device address 1..99 (default 1).\n"
    "Each --device adds a regulator on the same line (for example --device KAV40:3:15); each\n"
    "answers only the frames addressed to it, an address nobody has stays silent. --set,\n"
    "--fault and --delay act on the regulator named last before them.\n"
    "SPEED:PARITY:STOPBITS (" +
    lineSettingWords() +
    "; for example KAV30E:7:1:19200:odd:1)\n"
    "is the line setting that regulator listens at: a request sent with another setting is\n"
    "noise to it and gets no reply. Without it a regulator hears any setting.\n"
    "--set fixes a register's value (a monitored one stops varying; a missing one is added).\n"
    "--delay waits before the reply; with --fault REG=split the first 8 bytes of the reply\n"
    "come at once and the rest after the delay.\n"
    "--fault REG=ignore-write acknowledges every write to REG but keeps the old value.\n"
    "--fault REG=duplicate:MS sends the reply again MS milliseconds later, as a second\n"
    "regulator at the same address would.\n"
    "--echo hands every request back before the replies, as many two-wire adapters do.\n"
    "--fault REG=late-once sends only the first reply to REG after the delay, later ones at\n"
    "once, as a regulator busy for a moment.\n"
    "--hang-up-after N hangs the line up after answering N requests, as an unplugged adapter;\n"
    "--back-after SECONDS brings it back that long after (a new pseudo-terminal under the same\n"
    "link), as the adapter plugged in again.\n"
    "--noise MS puts bursts of 1 to 8 random bytes on the line, one every MS on average.\n";

namespace {

// The whole text must be one decimal number within `low` and `high`, both included. from_chars()
// stops at the first foreign character, so \"15ms\" leaves `ptr` short of `end` and is refused; a
// number too large for a long shows up in `ec`.
std::optional<long> parseNumber(std::string_view text, long low, long high) {
    long v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || v < low || v > high) return std::nullopt;
    return v;
}

// Exactly four digits without a prefix: \"0102\" gives 258, while \"102\" is too short and
// \"0x12\" stops at the x. Four digits reach at most 0xFFFF, so the cast loses nothing.
std::optional<std::uint16_t> parseRegister(std::string_view text) {
    if (text.size() != 4) return std::nullopt;
    unsigned v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + 4, v, 16);
    if (ec != std::errc() || ptr != text.data() + 4) return std::nullopt;
    return static_cast<std::uint16_t>(v);
}

// The word duplicate is absent because it carries a time; parseArguments() handles it before
// coming here, and without its colon and number it is refused.
std::optional<Fault> parseFault(std::string_view text) {
    if (text == "noreply") return Fault::noReply;
    if (text == "error") return Fault::errorReply;
    if (text == "short") return Fault::shortReply;
    if (text == "garbage") return Fault::garbage;
    if (text == "split") return Fault::splitReply;
    if (text == "ignore-write") return Fault::ignoreWrite;
    if (text == "late-once") return Fault::lateOnce;
    return std::nullopt;
}

// The fields of a --device value.
std::vector<std::string_view> splitColons(std::string_view text) {
    std::vector<std::string_view> fields;
    for (;;) {
        const auto colon = text.find(':');
        // Without a colon left, substr() takes all the remaining text, so there is at least one
        // field. Empty fields are kept: \"KAV30:\" gives two, and the empty address then fails in
        // parseNumber(). The fields are views and last only as long as the text behind them.
        fields.push_back(text.substr(0, colon));
        if (colon == std::string_view::npos) return fields;
        text.remove_prefix(colon + 1);
    }
}

// "MODEL:ADDRESS[:OPTIONS[:SPEED:PARITY:STOPBITS]]" ("KAV30:2" has no options and hears any
// line setting).
std::optional<DeviceOptions> parseDevice(std::string_view text) {
    const std::vector<std::string_view> f = splitColons(text);
    // Four or five fields would be a line setting given in part, so they are refused.
    // KAV30E:7:1:19200:odd:1 has six: address 7, options 1 and a line setting; with two or three
    // `line` stays empty.
    if (f.size() != 2 && f.size() != 3 && f.size() != 6) return std::nullopt;
    const auto model = model::modelNamed(f[0]);
    const auto address = parseNumber(f[1], model::lowestDeviceAddress, model::highestDeviceAddress);
    const auto options = f.size() == 2 ? std::optional<long>(0) : parseNumber(f[2], 0, 0xFFFF);
    if (!model || !address || !options) return std::nullopt;
    DeviceOptions d;
    d.model = *model;
    d.address = static_cast<int>(*address);
    d.options = static_cast<std::uint16_t>(*options);
    if (f.size() == 6) {
        const auto speed = model::choiceNamed(model::speedChoices, f[3]);
        const auto parity = model::choiceNamed(model::parityChoices, f[4]);
        const auto stopBits = model::choiceNamed(model::stopBitsChoices, f[5]);
        if (!speed || !parity || !stopBits) return std::nullopt;
        d.line = ports::LineSetting{*speed, *parity, *stopBits};
    }
    return d;
}

std::optional<std::pair<std::uint16_t, std::string_view>> splitAssignment(std::string_view text) {
    // Splits at the first equals sign. The second half is a view into the argument and may be
    // empty, which the number and fault parsers then refuse.
    const auto eq = text.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const auto reg = parseRegister(text.substr(0, eq));
    if (!reg) return std::nullopt;
    return std::pair{*reg, text.substr(eq + 1)};
}

}  // namespace

ParsedOptions parseArguments(const std::vector<std::string>& args) {
    ParsedOptions result;
    SimOptions& o = result.options;
    bool haveModel = false;
    bool havePrimary = false;  // devices[0] comes from --model/--options/--address
    std::size_t current = 0;   // the device --set, --fault and --delay act on
    auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };
    auto primary = [&]() -> DeviceOptions& {
        if (!havePrimary) {
            // The primary device goes to the front even when --device came first. That shifts the
            // others by one, so `current` moves along to keep naming the same device. References
            // into the vector do not survive such an insertion.
            o.devices.insert(o.devices.begin(), DeviceOptions{});
            havePrimary = true;
            if (!o.devices.empty() && o.devices.size() > 1) ++current;
        }
        return o.devices.front();
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Returns without the checks at the end, so --help works with no model or link. An error
        // in an earlier argument still comes first.
        if (name == "--help" || name == "-h") {
            o.help = true;
            return result;
        }
        if (name.rfind("--", 0) != 0) return fail("unexpected argument '" + name + "'");
        // Has to be handled before the next argument is taken as a value, since it has none.
        if (name == "--echo") {
            o.echo = true;
            continue;
        }
        if (i + 1 >= args.size()) return fail(name + " needs a value");
        const std::string_view value = args[++i];
        if (name == "--model") {
            const auto m = model::modelNamed(value);
            if (!m) return fail("unknown model '" + std::string(value) + "'");
            primary().model = *m;
            haveModel = true;
        } else if (name == "--options") {
            const auto v = parseNumber(value, 0, 0xFFFF);
            if (!v) return fail("bad --options '" + std::string(value) + "'");
            primary().options = static_cast<std::uint16_t>(*v);
        } else if (name == "--address") {
            const auto v =
                parseNumber(value, model::lowestDeviceAddress, model::highestDeviceAddress);
            if (!v) return fail("bad --address '" + std::string(value) + "' (1..99)");
            primary().address = static_cast<int>(*v);
        } else if (name == "--device") {
            const auto d = parseDevice(value);
            if (!d) {
                return fail("bad --device '" + std::string(value) +
                            "' (MODEL:ADDRESS[:OPTIONS[:SPEED:PARITY:STOPBITS]])");
            }
            o.devices.push_back(*d);
            // Later --set, --fault and --delay options now go to this device.
            current = o.devices.size() - 1;
        } else if (name == "--hang-up-after") {
            const auto v = parseNumber(value, 1, 1000000);
            if (!v) return fail("bad --hang-up-after '" + std::string(value) + "'");
            o.hangUpAfter = static_cast<int>(*v);
        } else if (name == "--back-after") {
            const auto v = parseNumber(value, 1, 86400);
            if (!v) return fail("bad --back-after '" + std::string(value) + "' (seconds)");
            o.backAfter = static_cast<int>(*v);
        } else if (name == "--noise") {
            const auto v = parseNumber(value, 1, 60000);
            if (!v) return fail("bad --noise '" + std::string(value) + "'");
            o.noiseMs = static_cast<int>(*v);
        } else if (name == "--link") {
            if (value.empty()) return fail("empty --link");
            o.linkPath = value;
        } else if (name == "--set" || name == "--fault" || name == "--delay") {
            const auto a = splitAssignment(value);
            const std::string bad = "bad " + name + " '" + std::string(value) + "'";
            if (!a) return fail(bad);
            // With no device yet, the primary one is created to hold the setting, and --model must
            // then follow somewhere. `current` is a valid index in the other case, as devices are
            // only ever added.
            DeviceOptions& target = o.devices.empty() ? primary() : o.devices[current];
            if (name == "--set") {
                const auto v = parseNumber(a->second, -32768, 65535);
                if (!v) return fail(bad);
                // The range covers both the signed and the unsigned way to write 16 bits: 65535
                // and -1 end up as the same stored value.
                target.values.emplace_back(a->first, static_cast<std::int16_t>(*v));
            } else if (name == "--fault" && a->second.rfind("duplicate:", 0) == 0) {
                // The prefix is 10 characters long, so 0102=duplicate:50 leaves \"50\" to parse.
                // Zero is allowed and sends the second reply right behind the first.
                const auto v = parseNumber(a->second.substr(10), 0, 60000);
                if (!v) return fail(bad);
                target.duplicates.emplace_back(a->first, static_cast<int>(*v));
            } else if (name == "--fault") {
                const auto f = parseFault(a->second);
                if (!f) return fail(bad);
                target.faults.emplace_back(a->first, *f);
            } else {
                const auto v = parseNumber(a->second, 0, 60000);
                if (!v) return fail(bad);
                target.delays.emplace_back(a->first, static_cast<int>(*v));
            }
        } else {
            return fail("unknown option '" + name + "'");
        }
    }
    // These checks wait until the walk is over because the options may come in any order.
    if (havePrimary && !haveModel) return fail("--model is required with --options or --address");
    if (o.devices.empty()) return fail("--model or --device is required");
    // Every regulator on the line is handed each request, so two with one address would both
    // answer it. Simulating that is left to the duplicate fault.
    for (std::size_t a = 0; a < o.devices.size(); ++a) {
        for (std::size_t b = a + 1; b < o.devices.size(); ++b) {
            if (o.devices[a].address == o.devices[b].address) {
                return fail("two regulators at address " + std::to_string(o.devices[a].address));
            }
        }
    }
    if (o.linkPath.empty()) return fail("--link is required");
    // --hang-up-after accepts 1 and up, so 0 here means it was not given and there would be no
    // hang-up to come back from.
    if (o.backAfter > 0 && o.hangUpAfter == 0) return fail("--back-after needs --hang-up-after");
    return result;
}

// Within each list a later entry for the same register replaces an earlier one. Duplicates are
// applied last and share the fault slot, so for one register duplicate:50 wins over error even
// when error was named after it. Call it before serving starts, because the line setting is not
// guarded by the regulator's mutex.
void configure(Regulator& regulator, const DeviceOptions& options) {
    regulator.setLineSetting(options.line);
    for (const auto& [reg, value] : options.values) regulator.setRegister(reg, value);
    for (const auto& [reg, fault] : options.faults) regulator.setFault(reg, fault);
    for (const auto& [reg, ms] : options.delays) regulator.setDelay(reg, ms);
    for (const auto& [reg, ms] : options.duplicates) regulator.setDuplicate(reg, ms);
}

}  // namespace kav::sim

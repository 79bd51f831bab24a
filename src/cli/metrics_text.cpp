/*
 * Builds the whole metrics page as one string from the regulators' current state. The output goes
 * family by family, with the regulators looped inside each one, because the format wants a
 * family's samples together under their HELP and TYPE lines. A value that is not known gives no
 * sample, while the family's heading is written even if no sample follows.
 */
#include "cli/metrics_text.h"

#include "cli/monitor_lines.h"

namespace kav::cli {

namespace {

void family(std::string& out, const char* name, const char* type, const char* help) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

// The labels shared by the samples of one regulator; callers append row or lamp to the text after
// a comma. Line and model are escaped because they are free text, the address is a number and
// needs none.
std::string labels(const monitor::WatchedRegulator& r, const std::string& line) {
    return "line=\"" + labelValue(line) + "\",address=\"" + std::to_string(r.address) +
           "\",model=\"" + labelValue(modelLine(r)) + "\"";
}

void sample(std::string& out, const char* name, const std::string& labelText,
            const std::string& value) {
    out += std::string(name) + "{" + labelText + "} " + value + "\n";
}

}  // namespace

std::string labelValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The backslash goes in front and the character itself follows below, so a"b becomes a\"b.
        // A line break is replaced instead, since a real one would end the sample's line.
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

std::string metricsText(const std::vector<monitor::WatchedRegulator>& regulators,
                        const std::string& line) {
    std::string out;
    family(out, "kav_up", "gauge", "Whether the regulator answers (1) or not (0).");
    for (const monitor::WatchedRegulator& r : regulators) {
        sample(out, "kav_up", labels(r, line), r.answering() ? "1" : "0");
    }
    family(out, "kav_value", "gauge", "The row's register as last read, raw.");
    for (const monitor::WatchedRegulator& r : regulators) {
        for (std::size_t row = 0; row < monitor::monitorRowCount; ++row) {
            // Skipped rather than written as 0, which could not be told from a register that
            // really reads 0.
            if (!r.hasRow(row) || !r.values[row]) continue;
            sample(out, "kav_value",
                   labels(r, line) + ",row=\"" + std::string(monitor::monitorTable[row].key) + "\"",
                   std::to_string(*r.values[row]));
        }
    }
    family(out, "kav_lamp", "gauge", "Whether the lamp is lit (1) or dark (0).");
    for (const monitor::WatchedRegulator& r : regulators) {
        for (const monitor::MonitorLamp& lamp : monitor::monitorLamps) {
            // A lamp counts as known only while its row has a value; without this check an unread
            // lamp would show as dark.
            if (!r.hasRow(lamp.row) || !r.values[lamp.row] ||
                !monitor::lampShownFor(lamp.lamp, r.layout())) {
                continue;
            }
            sample(out, "kav_lamp",
                   labels(r, line) + ",lamp=\"" + std::string(lamp.caption) + "\"",
                   r.lamps[monitor::lampIndex(lamp.lamp)] ? "1" : "0");
        }
    }
    const struct {
        const char* name;
        const char* help;
        // A pointer to member picks the count from each regulator's polled, so one loop serves the
        // three counters.
        std::uint64_t monitor::WatchedRegulator::ExchangeCounts::*count;
    } counters[] = {
        {"kav_exchanges_total", "The polling's exchanges with the regulator.",
         &monitor::WatchedRegulator::ExchangeCounts::exchanges},
        {"kav_no_reply_exchanges_total", "The polling's exchanges that got no reply.",
         &monitor::WatchedRegulator::ExchangeCounts::noReply},
        {"kav_error_reply_exchanges_total",
         "The polling's exchanges whose reply was a refusal, damaged or doubled.",
         &monitor::WatchedRegulator::ExchangeCounts::errorReplies},
    };
    for (const auto& counter : counters) {
        family(out, counter.name, "counter", counter.help);
        for (const monitor::WatchedRegulator& r : regulators) {
            sample(out, counter.name, labels(r, line), std::to_string(r.polled.*counter.count));
        }
    }
    return out;
}

}  // namespace kav::cli

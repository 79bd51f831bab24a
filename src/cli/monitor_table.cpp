#include "cli/monitor_table.h"

#include <algorithm>
#include <optional>

#include "cli/monitor_lines.h"
#include "monitor/monitor_texts.h"

namespace kav::cli {

namespace {

using monitor::Lamp;
using monitor::WatchedRegulator;
namespace texts = monitor::texts;

constexpr std::size_t outputRow = 0;

// The captions of the numeric rows after the output, in table order; the lamp rows are drawn as
// lamps.
struct NumericRow {
    std::size_t row;
    std::string_view caption;
};
constexpr NumericRow numericRows[] = {
    {1, texts::loadVoltageLabel},  {2, texts::loadCurrentLabel},  {3, texts::loadPowerLabel},
    {4, texts::controlInputLabel}, {5, texts::vr1Label},          {6, texts::vr2Label},
    {7, texts::vr3Label},          {10, texts::analogInputLabel}, {11, texts::analogOutputLabel},
};

constexpr Lamp outputLamps[] = {Lamp::al1, Lamp::al2, Lamp::do1, Lamp::do2};
constexpr Lamp inputLamps[] = {Lamp::di1, Lamp::di2, Lamp::di3};

// The lamps the window shows for the model: the smaller models have AL1 only, and the KAV30E
// also DI1.
bool showsLamp(const WatchedRegulator& r, Lamp lamp) {
    switch (r.layout) {
        case model::DeviceModel::KAV40:
            return true;
        case model::DeviceModel::KAV30:
            return lamp == Lamp::al1;
        case model::DeviceModel::KAV30E:
            return lamp == Lamp::al1 || lamp == Lamp::di1;
    }
    return true;
}

template <std::size_t N>
std::string lampCell(const WatchedRegulator& r, const Lamp (&lamps)[N]) {
    std::string cell;
    for (Lamp lamp : lamps) {
        if (!showsLamp(r, lamp)) continue;
        const auto i = static_cast<std::size_t>(lamp);
        if (!cell.empty()) cell += ' ';
        cell += std::string(texts::lampCaptions[i]) + (r.lamps[i] ? " O" : " _");
    }
    return cell;
}

std::string padded(const std::string& cell, int width) {
    return cell +
           std::string(static_cast<std::size_t>(std::max(0, width - terminalWidth(cell))), ' ');
}

// The output row's caption follows each one's control mode: shared when they agree, else the
// unit goes into each cell.
std::string outputCaption(const std::vector<WatchedRegulator>& regulators) {
    for (const WatchedRegulator& r : regulators) {
        if (r.outputLabel != regulators.front().outputLabel) return "出力";
    }
    return regulators.front().outputLabel;
}

}  // namespace

int terminalWidth(std::string_view utf8) {
    int width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        const bool halfWidthKana = c >= 0xFF61 && c <= 0xFF9F;
        width += (c >= 0x1100 && !halfWidthKana) ? 2 : 1;
        i += length;
    }
    return width;
}

std::vector<std::string> monitorTable(const std::vector<WatchedRegulator>& regulators,
                                      const std::string& timeText, std::string_view lineStatus) {
    if (regulators.empty()) return {};
    // Caption, then one cell per regulator.
    std::vector<std::vector<std::string>> grid;
    auto addRow = [&](std::string caption, auto cellOf) {
        std::vector<std::string> row{std::move(caption)};
        for (const WatchedRegulator& r : regulators) row.push_back(cellOf(r));
        grid.push_back(std::move(row));
    };
    const std::string output = outputCaption(regulators);
    addRow("", [](const WatchedRegulator& r) { return "address " + std::to_string(r.address); });
    addRow("", [](const WatchedRegulator& r) { return modelLine(r); });
    addRow(output, [&](const WatchedRegulator& r) {
        std::string cell = r.state.shownTexts[outputRow];
        if (output != r.outputLabel) cell += r.outputLabel.substr(std::string_view("出力").size());
        return cell;
    });
    for (const NumericRow& n : numericRows) {
        addRow(std::string(n.caption), [&](const WatchedRegulator& r) {
            return r.hasRow(n.row) ? r.state.shownTexts[n.row] : std::string();
        });
        if (n.row == 7) {
            const bool anyKav40 = std::any_of(regulators.begin(), regulators.end(), [](auto& r) {
                return r.layout == model::DeviceModel::KAV40;
            });
            addRow(std::string(anyKav40 ? texts::outputLampsKav40 : texts::outputLampsSmallModels),
                   [](const WatchedRegulator& r) { return lampCell(r, outputLamps); });
            addRow(std::string(texts::inputLampsLabel),
                   [](const WatchedRegulator& r) { return lampCell(r, inputLamps); });
        }
    }
    addRow("", [](const WatchedRegulator& r) {
        return r.answering() ? std::string() : std::string(texts::noResponse);
    });

    std::vector<int> widths(grid.front().size(), 0);
    for (const auto& row : grid) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], terminalWidth(row[c]) + 3);
        }
    }
    std::string heading = std::string(texts::title) + "  " + timeText;
    if (!lineStatus.empty()) heading += "  " + std::string(lineStatus);
    std::vector<std::string> lines{std::move(heading)};
    for (const auto& row : grid) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) line += padded(row[c], widths[c]);
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

void TerminalTable::draw(const std::vector<std::string>& lines) {
    if (drawnLines_ > 0) out_ << "\x1b[" << drawnLines_ << 'A';
    for (const std::string& line : lines) out_ << "\r\x1b[2K" << line << '\n';
    // A shorter drawing leaves nothing of the longer one below it.
    for (std::size_t i = lines.size(); i < drawnLines_; ++i) out_ << "\r\x1b[2K\n";
    drawnLines_ = std::max(drawnLines_, lines.size());
    out_ << std::flush;
}

}  // namespace kav::cli

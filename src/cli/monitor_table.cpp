#include "cli/monitor_table.h"

#include <algorithm>
#include <optional>

#include "cli/monitor_lines.h"
#include "monitor/monitor_layout.h"
#include "monitor/monitor_texts.h"

namespace kav::cli {

namespace {

using monitor::WatchedRegulator;
namespace texts = monitor::texts;

// A lamp row's cell: each lamp the regulator's model has, with O lit and _ dark.
std::string lampCell(const WatchedRegulator& r, std::size_t row) {
    std::string cell;
    for (const monitor::MonitorLamp& lamp : monitor::monitorLamps) {
        if (lamp.row != row || !monitor::lampShownFor(lamp.lamp, r.layout())) continue;
        if (!cell.empty()) cell += ' ';
        cell += std::string(lamp.caption) + (r.lamps[monitor::lampIndex(lamp.lamp)] ? " O" : " _");
    }
    return cell;
}

bool isLampRow(std::size_t row) {
    return row == monitor::outputLampsRow || row == monitor::inputLampsRow;
}

std::string padded(const std::string& cell, int width) {
    return cell +
           std::string(static_cast<std::size_t>(std::max(0, width - terminalWidth(cell))), ' ');
}

// The output row's caption follows each one's control mode: shared when they agree, else the
// unit goes into each cell.
std::string sharedOutputCaption(const std::vector<WatchedRegulator>& regulators) {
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
    const std::string output = sharedOutputCaption(regulators);
    addRow("", [](const WatchedRegulator& r) { return "address " + std::to_string(r.address); });
    addRow("", [](const WatchedRegulator& r) { return modelLine(r); });
    addRow(output, [&](const WatchedRegulator& r) {
        std::string cell = r.state.shownTexts[monitor::outputRow];
        if (output != r.outputLabel) cell += r.outputLabel.substr(std::string_view("出力").size());
        return cell;
    });
    // The output lamps' caption is the KAV40's while any regulator is laid out as one.
    const bool anyKav40 = std::any_of(regulators.begin(), regulators.end(), [](auto& r) {
        return r.layout() == model::DeviceModel::KAV40;
    });
    for (std::size_t row = monitor::outputRow + 1; row < monitor::monitorRowCount; ++row) {
        if (isLampRow(row)) {
            const std::string_view caption =
                row == monitor::outputLampsRow
                    ? monitor::outputLampsCaption(anyKav40 ? model::DeviceModel::KAV40
                                                           : model::DeviceModel::KAV30)
                    : monitor::monitorTable[row].caption;
            addRow(std::string(caption),
                   [&](const WatchedRegulator& r) { return lampCell(r, row); });
        } else {
            addRow(std::string(monitor::monitorTable[row].caption), [&](const WatchedRegulator& r) {
                return r.hasRow(row) ? r.state.shownTexts[row] : std::string();
            });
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

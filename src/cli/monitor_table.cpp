/*
 * Lays the watched regulators out as text screens and draws them on a terminal. monitorScreens
 * first builds one grid, a caption column and then a column per regulator, measures each column in
 * terminal columns, and lets fitTable divide the regulators into blocks and screens. It then cuts
 * the grid accordingly, padding cells and clipping lines to the terminal. TerminalTable draws such
 * a screen over the last one and remembers only how many lines it has to go back.
 */
#include "cli/monitor_table.h"

#include <algorithm>
#include <optional>

#include "cli/monitor_lines.h"
#include "cli/table_fit.h"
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
        // A lamp that is skipped leaves no gap, so the cell is empty when the model has none of
        // the row's lamps.
        if (lamp.row != row || !monitor::lampShownFor(lamp.lamp, r.layout())) continue;
        if (!cell.empty()) cell += ' ';
        cell += std::string(lamp.caption) + (r.lamps[monitor::lampIndex(lamp.lamp)] ? " O" : " _");
    }
    return cell;
}

constexpr std::string_view widestValue = "-32768";

bool isLampRow(std::size_t row) {
    return row == monitor::outputLampsRow || row == monitor::inputLampsRow;
}

// Pads by terminal columns, not bytes: "出力" is six bytes but four columns, so a width of 10 adds
// six spaces. A cell wider than `width` stays whole.
std::string padded(const std::string& cell, int width) {
    return cell +
           std::string(static_cast<std::size_t>(std::max(0, width - terminalWidth(cell))), ' ');
}

// The output row's caption follows each one's control mode: shared when they agree, else the
// unit goes into each cell.
std::string sharedOutputCaption(const std::vector<WatchedRegulator>& regulators) {
    // Needs at least one regulator because of front(); monitorScreens returns before this for an
    // empty line.
    for (const WatchedRegulator& r : regulators) {
        if (r.outputLabel != regulators.front().outputLabel) return "出力";
    }
    return regulators.front().outputLabel;
}

}  // namespace

// Decodes each character to its code point and counts two columns from U+1100 up, half-width
// katakana excepted. For "力", bytes E5 8A 9B, the lead gives 5, the next byte 14A and the last
// 529B, so it is wide.
int terminalWidth(std::string_view utf8) {
    int width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload: five bits for a length of two, four for three,
        // three for four.
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        // The bound on the text's size stops a character cut off at the end from being read past
        // it.
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        const bool halfWidthKana = c >= 0xFF61 && c <= 0xFF9F;
        width += (c >= 0x1100 && !halfWidthKana) ? 2 : 1;
        i += length;
    }
    return width;
}

// Steps over whole characters, taking continuation bytes (10xxxxxx) along with their lead, so a
// cut never splits one. "出力" in three columns gives "出": the second character would make it four,
// and nothing after it is tried.
std::string clippedToWidth(std::string_view utf8, int columns) {
    std::string clipped;
    int width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t next = i + 1;
        while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) {
            ++next;
        }
        const std::string_view character = utf8.substr(i, next - i);
        width += terminalWidth(character);
        if (width > columns) break;
        clipped += character;
        i = next;
    }
    return clipped;
}

std::vector<std::vector<std::string>> monitorScreens(
    const std::vector<WatchedRegulator>& regulators, const std::string& timeText,
    std::string_view lineStatus, TerminalSize size) {
    if (regulators.empty()) return {};
    // Caption, then one cell per regulator.
    std::vector<std::vector<std::string>> grid;
    // Regulators go in by their order in the list, so grid column c belongs to regulators[c - 1];
    // the widths and the blocks below count on that.
    auto addRow = [&](std::string caption, auto cellOf) {
        std::vector<std::string> row{std::move(caption)};
        for (const WatchedRegulator& r : regulators) row.push_back(cellOf(r));
        grid.push_back(std::move(row));
    };
    const std::string output = sharedOutputCaption(regulators);
    addRow("", [](const WatchedRegulator& r) { return "address " + std::to_string(r.address); });
    addRow("", [](const WatchedRegulator& r) { return modelLine(r); });
    // The unit is what follows "出力" in the regulator's own label, and is empty while the shared
    // caption already carries it. A label that differs from the caption has to start with those
    // bytes for the cut to be right.
    const auto outputUnit = [&](const WatchedRegulator& r) {
        return output == r.outputLabel ? std::string()
                                       : r.outputLabel.substr(std::string_view("出力").size());
    };
    addRow(output, [&](const WatchedRegulator& r) {
        return r.state.shownTexts[monitor::outputRow] + outputUnit(r);
    });
    // The output lamps' caption is the KAV40's while any regulator is laid out as one.
    const bool anyKav40 = std::any_of(regulators.begin(), regulators.end(), [](auto& r) {
        return r.layout() == model::DeviceModel::KAV40;
    });
    // The output row is already in the grid with its own caption, so the loop starts after it.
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
    // This row is added even when all regulators answer, which keeps the table's height the same
    // when one falls silent.
    addRow("", [](const WatchedRegulator& r) {
        return r.answering() ? std::string() : std::string(texts::noResponse);
    });

    std::vector<int> widths(grid.front().size(), 0);
    for (const auto& row : grid) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], terminalWidth(row[c]));
        }
    }
    // Each column as wide as its widest value would make it, so that neither the columns nor
    // the blocks move as the values change.
    for (std::size_t i = 0; i < regulators.size(); ++i) {
        // The unit is added because it stands in the same cell as the value; i + 1 skips the
        // caption column.
        widths[i + 1] = std::max(widths[i + 1], terminalWidth(widestValue) +
                                                    terminalWidth(outputUnit(regulators[i])));
    }
    const std::vector<TableScreen> fitted =
        fitTable({widths.front(), {widths.begin() + 1, widths.end()},
                  static_cast<int>(grid.size())},
                 size);

    std::vector<std::vector<std::string>> screens;
    std::size_t first = 1;  // the grid's column of the screen's first regulator
    for (const TableScreen& blocks : fitted) {
        std::string heading = std::string(texts::title) + "  " + timeText;
        if (!lineStatus.empty()) heading += "  " + std::string(lineStatus);
        if (fitted.size() > 1) {
            heading += "  (" + std::to_string(screens.size() + 1) + "/" +
                       std::to_string(fitted.size()) + ")";
        }
        std::vector<std::string> lines{std::move(heading)};
        // Blocks take regulators in order, and `first` runs on across screens. With five
        // regulators fitted as {2, 2} and {1}, it is 1 and 3 on the first screen and 5 on the
        // second. Each block repeats the whole grid height with its captions.
        for (const std::size_t count : blocks) {
            for (const auto& row : grid) {
                std::string line = padded(row.front(), widths.front() + columnGap);
                for (std::size_t c = first; c < first + count; ++c) {
                    line += padded(row[c], widths[c] + columnGap);
                }
                // In a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0,
                // so the whole line is erased.
                line.erase(line.find_last_not_of(' ') + 1);
                lines.push_back(std::move(line));
            }
            first += count;
        }
        // Past the terminal's edge it would wrap, past its last line scroll: either would
        // leave the drawing over what is left of the last one.
        lines.resize(std::min<std::size_t>(lines.size(), std::max(1, size.lines - 1)));
        for (std::string& line : lines) line = clippedToWidth(line, size.columns);
        screens.push_back(std::move(lines));
    }
    return screens;
}

// Each line ends in a line break, so the cursor rests below the drawing, and going up drawnLines_
// rows reaches its first line. The first drawing skips the move, since terminals commonly take a
// count of 0 as 1.
void TerminalTable::draw(const std::vector<std::string>& lines) {
    if (drawnLines_ > 0) out_ << "\x1b[" << drawnLines_ << 'A';
    for (const std::string& line : lines) out_ << "\r\x1b[2K" << line << '\n';
    // A shorter drawing leaves nothing of the longer one below it.
    for (std::size_t i = lines.size(); i < drawnLines_; ++i) out_ << "\r\x1b[2K\n";
    // The larger count stays because the cleared rows were stepped over too: 15 lines after 20
    // leave the cursor 20 rows down, and the next drawing has to go up 20.
    drawnLines_ = std::max(drawnLines_, lines.size());
    out_ << std::flush;
}

void TerminalTable::restart() {
    out_ << "\x1b[H\x1b[2J";
    // The cursor is at the top now, so the next draw must not move up; that draw also flushes the
    // clearing written here.
    drawnLines_ = 0;
}

}  // namespace kav::cli

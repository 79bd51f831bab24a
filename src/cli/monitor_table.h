#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/terminal_size.h"
#include "monitor/line_monitor.h"

namespace kav::cli {

// Columns a text takes on a terminal: two for the wide characters of Japanese, one for ASCII,
// half-width katakana and the "×" of the captions.
int terminalWidth(std::string_view utf8);

// The first characters of a text that fill at most `columns` on a terminal.
std::string clippedToWidth(std::string_view utf8, int columns);

// The monitor as a table on a terminal of `size`: the time, then a column per regulator with
// its address and model line, and a row per monitor row and lamp group with the window's
// captions and texts. A row or lamp the regulator's model does not have stays blank; lamps show
// O lit and _ dark. A `lineStatus` ("回線が切断されました") follows the time. Regulators that do
// not fit beside each other are stacked in blocks, and blocks that do not fit below each other
// go on further screens (as fitTable lays them out), each screen's heading then saying which of
// how many it is. No line is wider than the terminal, no screen taller than fits below a line.
std::vector<std::vector<std::string>> monitorScreens(
    const std::vector<monitor::WatchedRegulator>& regulators, const std::string& timeText,
    std::string_view lineStatus, TerminalSize size);

// The table on a terminal, drawn over its previous drawing (cursor up, lines cleared).
class TerminalTable {
public:
    explicit TerminalTable(std::ostream& out) : out_(out) {}
    void draw(const std::vector<std::string>& lines);
    // The screen cleared, the next drawing at its top: after a resize, which may have moved
    // the last drawing's lines (and unwrapped or wrapped them), nothing else is sure to reach it.
    void restart();

private:
    std::ostream& out_;
    std::size_t drawnLines_ = 0;
};

}  // namespace kav::cli

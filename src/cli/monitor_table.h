#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/line_monitor.h"

namespace kav::cli {

// Columns a text takes on a terminal: two for the wide characters of Japanese, one for ASCII,
// half-width katakana and the "×" of the captions.
int terminalWidth(std::string_view utf8);

// The monitor as a table: the time, then a column per regulator with its address and model
// line, and a row per monitor row and lamp group with the window's captions and texts. A row or
// lamp the regulator's model does not have stays blank; lamps show O lit and _ dark. A
// `lineStatus` ("回線が切断されました") follows the time.
std::vector<std::string> monitorTable(const std::vector<monitor::WatchedRegulator>& regulators,
                                      const std::string& timeText,
                                      std::string_view lineStatus = {});

// The table on a terminal, drawn over its previous drawing (cursor up, lines cleared).
class TerminalTable {
public:
    explicit TerminalTable(std::ostream& out) : out_(out) {}
    void draw(const std::vector<std::string>& lines);

private:
    std::ostream& out_;
    std::size_t drawnLines_ = 0;
};

}  // namespace kav::cli

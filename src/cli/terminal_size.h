#pragma once

namespace kav::cli {

// A terminal's size in character cells.
struct TerminalSize {
    int columns = 80;
    int lines = 24;
    bool operator==(const TerminalSize&) const = default;
};

// The size the terminal reports (0 where it reports none), else what COLUMNS and LINES say,
// else 80 × 24.
TerminalSize sizeOrFallback(int reportedColumns, int reportedLines, const char* columnsVariable,
                            const char* linesVariable);

// The size of the terminal behind `fd` (TIOCGWINSZ), with the fallbacks above.
TerminalSize terminalSizeOf(int fd);

}  // namespace kav::cli

/*
 * Works out the terminal's size, columns and lines each falling back on their own: 0 columns and
 * 50 lines reported with COLUMNS=100 give 100 × 50.
 */
#include "cli/terminal_size.h"

#include <sys/ioctl.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace kav::cli {

namespace {

// A positive count as the variable gives it, or `fallback`.
int countOr(const char* variable, int fallback) {
    if (variable == nullptr) return fallback;
    int value = 0;
    const char* end = variable + std::strlen(variable);
    const auto [stop, error] = std::from_chars(variable, end, value);
    // The whole text must be a number: "80x" stops early, and "0", "-5" or an overflowing count is
    // refused too, each giving the fallback.
    return error == std::errc() && stop == end && value > 0 ? value : fallback;
}

}  // namespace

TerminalSize sizeOrFallback(int reportedColumns, int reportedLines, const char* columnsVariable,
                            const char* linesVariable) {
    const TerminalSize fallback;
    return {reportedColumns > 0 ? reportedColumns : countOr(columnsVariable, fallback.columns),
            reportedLines > 0 ? reportedLines : countOr(linesVariable, fallback.lines)};
}

TerminalSize terminalSizeOf(int fd) {
    winsize size{};
    // Zeros count as not reported, so a failed call leads on to the variables.
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0) size = {};
    return sizeOrFallback(size.ws_col, size.ws_row, std::getenv("COLUMNS"), std::getenv("LINES"));
}

}  // namespace kav::cli

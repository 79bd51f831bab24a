#include "cli/table_fit.h"

namespace kav::cli {

namespace {

// The regulators beside each other in each block: a line is the caption column and each
// regulator's column, each followed by the gap but the last.
std::vector<std::size_t> blocksBeside(const TableShape& shape, int columns) {
    std::vector<std::size_t> blocks;
    int width = 0;
    for (const int column : shape.columnWidths) {
        const int wider = width + columnGap + column;
        if (!blocks.empty() && wider <= columns) {
            ++blocks.back();
            width = wider;
        } else {
            blocks.push_back(1);
            width = shape.captionWidth + columnGap + column;
        }
    }
    return blocks;
}

}  // namespace

std::vector<TableScreen> fitTable(const TableShape& shape, TerminalSize size) {
    std::vector<TableScreen> screens;
    int used = 0;
    for (const std::size_t block : blocksBeside(shape, size.columns)) {
        const int after = used + shape.blockLines;
        if (screens.empty() || after > size.lines - 1) {
            screens.push_back({block});
            used = 1 + shape.blockLines;
        } else {
            screens.back().push_back(block);
            used = after;
        }
    }
    return screens;
}

}  // namespace kav::cli

#pragma once

#include <cstddef>
#include <vector>

#include "cli/terminal_size.h"

namespace kav::cli {

// A table of a caption column and one column per regulator, fitted to a terminal without a
// line ever wrapping: the regulators go beside each other as far as the width allows, each
// further group into a block of its own below, under the same captions; the blocks go under one
// heading line as far as the height allows (one line kept for the cursor), the rest onto
// further screens shown in turn. A block or screen holds at least one regulator, even where it
// does not fit: what overhangs is cut off when drawn.
struct TableShape {
    int captionWidth;               // the caption column's widest text
    std::vector<int> columnWidths;  // each regulator's widest text
    int blockLines;                 // lines of one block
};

inline constexpr int columnGap = 3;  // blanks after each column's widest text

// Each screen's blocks, each block given by the number of consecutive regulators it holds.
using TableScreen = std::vector<std::size_t>;
std::vector<TableScreen> fitTable(const TableShape& shape, TerminalSize size);

}  // namespace kav::cli

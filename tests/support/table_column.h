#pragma once

#include <QTableWidget>
#include <string>
#include <vector>

namespace kav::testing {

// A table's column as the user reads it; "?" for an empty cell.
inline std::vector<std::string> column(QTableWidget* table, int c) {
    std::vector<std::string> cells;
    for (int r = 0; r < table->rowCount(); ++r) {
        cells.push_back(table->item(r, c) ? table->item(r, c)->text().toStdString() : "?");
    }
    return cells;
}

}  // namespace kav::testing

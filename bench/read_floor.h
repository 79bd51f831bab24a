#pragma once

namespace kav::bench {

inline constexpr int requestSpacingMs = 50;

// The least a whole-set transfer can take: one row wait per catalogue row (the terminator's
// after the last) and the request spacing between the exchanges before the rows, of which the
// first row's wait covers the last.
inline double pacedFloorMs(int rowsWithTerminator, int rowWaitMs, int exchanges,
                           int rowExchanges) {
    const int exchangesBeforeRows = exchanges - rowExchanges;
    return rowsWithTerminator * rowWaitMs + (exchangesBeforeRows - 1) * requestSpacingMs;
}

}  // namespace kav::bench

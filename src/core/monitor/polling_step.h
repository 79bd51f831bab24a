#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/transactions.h"
#include "monitor/lamps.h"
#include "monitor/monitor_state.h"

namespace kav::monitor {

// The control input and output handed to the trend graph after each read of 0104.
struct TrendPair {
    int input;
    int output;

    bool operator==(const TrendPair&) const = default;
};

// What one tick read and what the window shows for it: the row's value control gets `text`,
// the row's marker lights and the other eleven go dark, and the lamps listed change.
struct PollResult {
    std::size_t row;  // index in monitorTable
    std::string text;
    int value;
    bool answered;                         // a normal reply
    std::optional<std::int16_t> rawValue;  // the register's value as read, after a normal reply
    std::vector<LampSetting> lamps;
    std::optional<TrendPair> trendPair;
    // The exchange heard the device twice: more than one regulator may answer at its address.
    bool doubled = false;
    // How the exchange ended; none when nothing was sent (the line closed or lost).
    std::optional<link::TransactionOutcome> outcome = std::nullopt;
};

// The row the next tick reads: the first at or after `rowIndex` that the model and options
// have, starting over at the top after the last.
std::size_t nextPolledRow(const MonitorState& state);

// How many rows one polling cycle reads with the model and options.
std::size_t polledRowCount(const MonitorState& state);

// Reads that row in one unlogged exchange and moves on. On a line that is closed or lost the
// row is taken as not answering, and nothing is sent.
PollResult pollStep(MonitorState& state, link::LinkSession& unlogged);

// A latest value text as the graph takes it: its leading decimal number, 0 for a value not read.
int textAsNumber(const std::string& text);

}  // namespace kav::monitor

/*
 * Reads one row of monitorTable per call and turns the reply into what the window, the recording
 * and the graph need. nextPolledRow picks the row from rowIndex, pollStep reads and decodes it,
 * stores the texts in MonitorState and moves rowIndex on. polledRowCount applies the same row
 * test, so its count matches the length of one cycle.
 */
#include "monitor/polling_step.h"

#include <cstdlib>

#include "monitor/monitor_layout.h"
#include "monitor/value_decoding.h"

namespace kav::monitor {

namespace {

bool polled(const MonitorState& state, std::size_t row) {
    return monitorRowApplies(monitorTable[row], state.modelBit, state.monitorOptions);
}

}  // namespace

std::size_t nextPolledRow(const MonitorState& state) {
    std::size_t row = state.rowIndex;
    // rowIndex is one past the row read last, so it can equal monitorRowCount; the bound must be
    // tested before the table is indexed.
    if (row >= monitorRowCount || monitorTable[row].isTerminator()) row = 0;
    for (std::size_t i = row; i < monitorRowCount; ++i) {
        if (polled(state, i)) return i;
    }
    // Reached when no row from the start row onward applies: with rowIndex 5 and just rows 0 and 3
    // applying, this returns 0.
    for (std::size_t i = 0; i < monitorRowCount; ++i) {
        if (polled(state, i)) return i;
    }
    return 0;  // the first row applies to every model
}

std::size_t polledRowCount(const MonitorState& state) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < monitorRowCount; ++i) {
        if (polled(state, i)) ++count;
    }
    return count;
}

PollResult pollStep(MonitorState& state, link::LinkSession& unlogged) {
    const std::size_t row = nextPolledRow(state);
    const std::string_view registerText = monitorTable[row].registerText;
    // The session's count runs on across exchanges, so a change over this read marks this reply as
    // doubled.
    const int doubledBefore = unlogged.doubledExchanges;
    const bool usable = unlogged.link.isOpen() && !unlogged.link.lineLost();
    const link::ReadResult reply =
        usable ? link::readRegister(unlogged, registerNumber(monitorTable[row]))
               : link::ReadResult{};
    DecodedValue decoded = decodeValue(state, registerText, reply);

    const bool answered = reply.outcome == link::TransactionOutcome::normalReply;
    PollResult result{row,
                      std::move(decoded.text),
                      decoded.value,
                      answered,
                      answered ? std::optional<std::int16_t>(reply.value) : std::nullopt,
                      std::move(decoded.lamps),
                      {},
                      unlogged.doubledExchanges != doubledBefore};
    if (usable) result.outcome = reply.outcome;
    // A value not read is left empty, never recorded as a number the device did not send.
    const std::string valueText =
        answered ? std::to_string(static_cast<std::int16_t>(result.value)) : std::string();
    if (row == outputRow) state.latestOutputText = valueText;
    // The output paired here comes from an earlier poll. After a failed read the input text is
    // empty and enters the pair as 0.
    if (row == controlInputRow) {
        state.latestInputText = valueText;
        result.trendPair =
            TrendPair{textAsNumber(state.latestInputText), textAsNumber(state.latestOutputText)};
    }
    state.shownTexts[row] = result.text;
    // Moves on after a failed read too, so a row without an answer does not hold up the others.
    state.rowIndex = row + 1;
    return result;
}

int textAsNumber(const std::string& text) {
    // strtol gives 0 for an empty text, where std::stoi would throw.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace kav::monitor

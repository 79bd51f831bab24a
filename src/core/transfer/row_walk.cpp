/*
 * Drives a catalogue walk in which the caller supplies the actual register access as a callback,
 * and condenses the outcomes into one tally.
 */
#include "transfer/row_walk.h"

namespace kav::transfer {

int progressStepFor(model::DeviceModel model) { return model == model::DeviceModel::KAV40 ? 4 : 8; }

TransferTally walkRows(const RowWalk& walk, TransferView& view, const Wait& wait,
                       const RowExchange& exchange, const RowVeto& veto) {
    TransferTally tally;
    int position = 0;
    int lineNumber = walk.firstLineNumber;
    for (const model::ParamEntry& row : walk.rows) {
        wait(walk.waitBeforeRow);
        const bool applies = model::rowApplies(row, walk.optionWord);
        // The veto is asked only about rows that apply, so a row the options exclude never lands
        // in passedOverRegisters. An empty veto passes over nothing.
        const bool vetoed = applies && !row.isTerminator() && veto && veto(row);
        if (vetoed) tally.passedOverRegisters.push_back(row.registerText);
        const bool skipped = !applies || vetoed;
        if (!skipped) {
            if (row.isTerminator()) break;
            const link::TransactionOutcome outcome = exchange(row, lineNumber);
            // Request and reply take one log line each. Skipped rows take none: starting at 13,
            // the first two exchanged rows use 13 and 15.
            lineNumber += 2;
            ++tally.rowsExchanged;
            if (outcome != link::TransactionOutcome::normalReply) {
                tally.failedRegisters.push_back(row.registerText);
            }
            const bool silent = outcome == link::TransactionOutcome::noReply;
            // Any other outcome restarts the count, while a skipped row leaves it alone.
            tally.trailingSilentRows = silent ? tally.trailingSilentRows + 1 : 0;
        }
        position += walk.progressStep;
        view.setProgress(position);
    }
    return tally;
}

}  // namespace kav::transfer

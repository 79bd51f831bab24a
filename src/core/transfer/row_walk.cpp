#include "transfer/row_walk.h"

namespace kav::transfer {

int progressStepFor(model::DeviceModel model) { return model == model::DeviceModel::KAV40 ? 4 : 8; }

namespace {

// There was no reply to listen after: the row wait is waited whole, and the exchange then
// waits for a silent line, as the device's late answer may still come.
bool lastRequestGotNothing(const link::LinkSession& session) {
    return session.link.history.silentAddress == session.deviceAddress;
}

}  // namespace

TransferTally walkRows(const RowWalk& walk, link::LinkSession& session, TransferView& view,
                       const Wait& wait, const RowExchange& exchange, const RowVeto& veto) {
    // After a reply, the row's wait is spent by its exchange listening on the line, so that a
    // repeat of that reply is heard there at no extra cost.
    const std::chrono::milliseconds gapBefore = session.replyGap;
    session.replyGap = walk.waitBeforeRow;
    TransferTally tally;
    int position = 0;
    for (const model::ParamEntry& row : walk.rows) {
        const bool applies = model::rowApplies(row, walk.optionWord);
        const bool vetoed = applies && !row.isTerminator() && veto && veto(row);
        if (vetoed) tally.passedOverRegisters.push_back(row.registerText);
        const bool skipped = !applies || vetoed;
        if (skipped || lastRequestGotNothing(session)) wait(walk.waitBeforeRow);
        if (!skipped) {
            if (row.isTerminator()) break;
            const link::TransactionOutcome outcome = exchange(row);
            ++tally.rowsExchanged;
            if (outcome != link::TransactionOutcome::normalReply) {
                tally.failedRegisters.push_back(row.registerText);
            }
            const bool silent = outcome == link::TransactionOutcome::noReply;
            tally.trailingSilentRows = silent ? tally.trailingSilentRows + 1 : 0;
        }
        position += walk.progressStep;
        view.setProgress(position);
    }
    session.replyGap = gapBefore;
    return tally;
}

}  // namespace kav::transfer

#include "transfer/row_walk.h"

namespace kav::transfer {

int progressStepFor(model::DeviceModel model) { return model == model::DeviceModel::KAV40 ? 4 : 8; }

int walkRows(const RowWalk& walk, TransferView& view, const Wait& wait, const RowExchange& exchange,
             const RowVeto& veto, TransferTally* tally) {
    int count = 0;
    int position = 0;
    int lineNumber = walk.firstLineNumber;
    for (const model::ParamEntry& row : walk.rows) {
        wait(walk.waitBeforeRow);
        const bool skipped = !model::rowApplies(row, walk.optionWord) || (veto && veto(row));
        if (!skipped) {
            if (row.isTerminator()) break;
            const bool normal = exchange(row, lineNumber);
            lineNumber += 2;
            if (normal) ++count;
            if (tally) {
                ++tally->rowsExchanged;
                if (!normal) tally->failedRegisters.push_back(row.registerText);
            }
        }
        position += walk.progressStep;
        view.setProgress(position);
    }
    return count;
}

}  // namespace kav::transfer

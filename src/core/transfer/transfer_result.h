#pragma once

#include "transfer/transfer_context.h"

namespace kav::transfer {

enum class TransferStatus {
    noPort,         // the port was not open: nothing was sent
    notDone,        // no known model answered, or a check refused the set: no row exchanged
    rowsExchanged,  // the catalogue was walked; the tally says which rows failed
};

// How one whole-set read or write ended.
struct TransferResult {
    TransferStatus status = TransferStatus::notDone;
    TransferTally tally;

    bool rowsWalked() const { return status == TransferStatus::rowsExchanged; }
    int rowsTransferred() const {
        return rowsWalked() ? tally.rowsExchanged - tally.rowsFailed() : 0;
    }
    // Every row that applies moved normally.
    bool complete() const { return rowsWalked() && !tally.incomplete(); }
    // The figure the progress dialog keeps: -1 no port, 0 nothing, else the rows transferred.
    int count() const { return status == TransferStatus::noPort ? -1 : rowsTransferred(); }
};

}  // namespace kav::transfer

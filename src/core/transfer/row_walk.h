#pragma once

#include <chrono>
#include <functional>
#include <span>

#include "link/transactions.h"
#include "model/catalogue.h"
#include "transfer/transfer_context.h"
#include "transfer/transfer_view.h"

namespace kav::transfer {

struct RowWalk {
    std::span<const model::ParamEntry> rows;
    std::uint16_t optionWord;
    std::chrono::milliseconds waitBeforeRow;
    int progressStep;
};

// Exchanges one row.
using RowExchange = std::function<link::TransactionOutcome(const model::ParamEntry& row)>;
// A row to pass over like one that does not apply, besides rowApplies.
using RowVeto = std::function<bool(const model::ParamEntry& row)>;

// Walks the rows in order up to the terminator, advancing the bar after every row but the
// terminator. Every row costs `waitBeforeRow`: a row passed over, or one whose request would
// follow a request that got no byte, waits it whole; otherwise it is the session's reply gap,
// which the exchanges spend listening after each reply, so a request never follows the
// device's last reply sooner.
// Each row is exchanged at most once. The tally says which rows failed and which the veto
// passed over.
TransferTally walkRows(const RowWalk& walk, link::LinkSession& session, TransferView& view,
                       const Wait& wait, const RowExchange& exchange, const RowVeto& veto);

// Progress per catalogue row: the KAV40's 27 rows at 4, the smaller tables at 8.
int progressStepFor(model::DeviceModel model);

}  // namespace kav::transfer

#pragma once

#include "transfer/transfer_context.h"
#include "transfer/transfer_view.h"

namespace kav::transfer {

// Identifies the connected device, adopts its model and options and reads every row of its
// catalogue that the options allow into ctx.values. Returns -1 when the port is not open,
// 0 when no known model answered, otherwise the number of rows read normally.
int readAllParameters(TransferContext& ctx, TransferView& view, const Wait& wait = sleepFor,
                      TransferTally* tally = nullptr);

}  // namespace kav::transfer

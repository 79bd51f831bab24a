#pragma once

#include "transfer/transfer_result.h"
#include "transfer/transfer_view.h"

namespace kav::transfer {

// Identifies the connected device, adopts its model and options and reads every row of its
// catalogue that the options allow into ctx.values. Rows that failed keep their values.
TransferResult readAllParameters(TransferContext& ctx, TransferView& view,
                                 const Wait& wait = sleepFor);

}  // namespace kav::transfer

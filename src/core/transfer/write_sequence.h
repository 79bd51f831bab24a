#pragma once

#include "transfer/transfer_context.h"
#include "transfer/transfer_view.h"

namespace kav::transfer {

// Checks that the connected device has the model, the options and (KAV40) the control input
// kind of the set, then writes the three fixed values and every applicable row of ctx.values.
// Nothing is written unless every check passed. Returns -1 when the port is not open, 0 when
// a check failed or the device did not answer, otherwise the number of rows written normally.
// Changes nothing in ctx.values or ctx.currentModel.
int writeAllParameters(TransferContext& ctx, TransferView& view, const Wait& wait = sleepFor,
                       TransferTally* tally = nullptr);

}  // namespace kav::transfer

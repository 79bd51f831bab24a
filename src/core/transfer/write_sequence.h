#pragma once

#include "transfer/transfer_result.h"
#include "transfer/transfer_view.h"

namespace kav::transfer {

// Checks that the connected device has the model, the options and (KAV40) the control input
// kind of the set, then writes the three fixed values and every applicable row of ctx.values.
// Nothing is written unless every check passed (notDone otherwise). Changes nothing in
// ctx.values or ctx.currentModel.
TransferResult writeAllParameters(TransferContext& ctx, TransferView& view,
                                  const Wait& wait = sleepFor);

}  // namespace kav::transfer

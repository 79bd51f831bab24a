/*
 * Reads a whole parameter set from the device into ctx.values. The order is fixed: the identified
 * model selects the catalogue and the way the options are asked for, and the walk over the rows
 * needs both. The exchanges run through one LinkSession, whose count of doubled exchanges tells
 * whether several devices seem to share the address.
 */
#include "transfer/read_sequence.h"

#include <optional>

#include "link/transactions.h"
#include "transfer/row_walk.h"
#include "transfer/transfer_texts.h"

namespace kav::transfer {

namespace {

constexpr std::chrono::milliseconds readWait{100};

}  // namespace

TransferResult readAllParameters(TransferContext& ctx, TransferView& view, const Wait& wait) {
    if (!ctx.link.isOpen()) {
        view.showMessageBox(std::string(portNotOpenText));
        return {TransferStatus::noPort, {}};
    }
    view.setMessageText(std::string(readingText));

    link::LinkSession session{ctx.link, ctx.log, ctx.deviceAddress};
    const link::IdentifyResult identification = link::identifyModel(session);
    const std::optional<model::DeviceModel> found = link::identifiedModel(identification);
    // Without a model the function leaves before touching currentModel or the values, so the set
    // held so far survives a silent device.
    if (!found) {
        TransferResult silent{TransferStatus::notDone, {}};
        silent.tally.identification = identification;
        if (session.doubledExchanges > 0) silent.tally.severalDevicesAt = ctx.deviceAddress;
        return silent;
    }

    ctx.currentModel = *found;
    view.setMessageText(modelReadingText(*found));

    bool optionsUnanswered = false;
    std::uint16_t options = 0;
    if (*found == model::DeviceModel::KAV40) {
        const std::optional<std::uint16_t> answered = link::queryOptionsIfAnswered(session);
        // No answer is stored as 0, the same as a word with no bits set; only this flag in the
        // tally tells the two apart.
        optionsUnanswered = !answered;
        options = answered.value_or(0);
        ctx.values.optionFlags = options;
    } else {
        options = link::probeCurrentDetection(session);
        ctx.values.currentDetectOption = options;
    }

    const RowWalk walk{model::catalogueFor(*found), options, readWait, progressStepFor(*found)};
    const RowExchange readRow = [&](const model::ParamEntry& row) {
        const link::ReadResult reply = link::readRegister(session, model::registerNumber(row));
        // Stored only on a normal reply, so a refused or unanswered row keeps its former value;
        // the outcome goes back to the walk.
        if (reply.outcome == link::TransactionOutcome::normalReply) {
            ctx.values.*row.value = reply.value;
        }
        return reply.outcome;
    };
    TransferResult result{TransferStatus::rowsExchanged, walkRows(walk, session, view, wait, readRow, {})};
    result.tally.optionsUnanswered = optionsUnanswered;
    result.tally.identification = identification;
    // Looked at after the walk, because the row exchanges can raise the count too.
    if (session.doubledExchanges > 0) result.tally.severalDevicesAt = ctx.deviceAddress;
    return result;
}

}  // namespace kav::transfer

/*
 * Writes a whole parameter set to the connected device over one link session. The order is fixed:
 * identify the model, compare model and options (and on the KAV40 the control input kind) with the
 * set, write the fixed registers, then walk the catalogue rows. Each step before the fixed
 * registers can end the run with notDone. The model branches return a tally, which
 * writeAllParameters completes with what the session as a whole found.
 */
#include "transfer/write_sequence.h"

#include "link/transactions.h"
#include "transfer/row_walk.h"
#include "transfer/transfer_texts.h"

namespace kav::transfer {

namespace {

using link::TransactionOutcome;
using model::DeviceModel;

// Input type the device reports for a current input; any other value counts as not current.
constexpr std::int16_t currentInputType = 4;
// Ranges 0 and 1 of the set are current ranges, 2 and up are not.
constexpr std::int16_t firstVoltageRange = 2;
// Lowest control mode at which the limiter row is passed over: mode 4 still gets it, mode 5 does
// not.
constexpr std::int16_t limiterFixedByControlMode = 5;

constexpr std::uint16_t gradientLimitRegisters[] = {0x012B, 0x012A};
constexpr std::uint16_t currentLimiterRegister = 0x012E;
constexpr std::uint16_t controlModeRegister = 0x0112;
constexpr std::uint16_t controlInputTypeRegister = 0x0113;

std::chrono::milliseconds rowWaitFor(DeviceModel model) {
    // The KAV30E needs a second per stored value.
    return std::chrono::milliseconds(model == DeviceModel::KAV30E ? 1000 : 100);
}

// Compares only the kind, not the exact range. Device type 4 with range 1 gives true == true and
// matches; type 4 with range 2 gives true == false and is refused; type 0 with range 2 gives false
// == false and matches.
bool controlInputKindMatches(std::int16_t deviceInputType, std::int16_t controlInputRange) {
    const bool deviceHasCurrentInput = deviceInputType == currentInputType;
    const bool setIsCurrentRange = controlInputRange < firstVoltageRange;
    return deviceHasCurrentInput == setIsCurrentRange;
}

// Gradient limits from the setting alone and the current limiter at 100 %, so the rows that
// follow are taken over whatever the device held. Replies are not evaluated.
void writeFixedValues(link::LinkSession& session) {
    for (const std::uint16_t gradientLimit : gradientLimitRegisters) {
        link::writeRegister(session, gradientLimit, 0x0000);
    }
    link::writeRegister(session, currentLimiterRegister, 0x0064);
}

// Callers have already compared deviceOptions with the set, so the option word that selects the
// rows fits both sides. An empty veto lets every applicable row through.
TransferResult writeRows(TransferContext& ctx, link::LinkSession& session, TransferView& view,
                         const Wait& wait, DeviceModel model, std::uint16_t deviceOptions,
                         const RowVeto& veto) {
    const RowWalk walk{model::catalogueFor(model), deviceOptions, rowWaitFor(model),
                       progressStepFor(model)};
    // row.value is a pointer to a member of the parameter values, so the catalogue row itself
    // selects which field is sent. The captures are references, which is enough because walkRows
    // finishes before this function returns.
    const RowExchange writeRow = [&](const model::ParamEntry& row) {
        return link::writeRegister(session, model::registerNumber(row), ctx.values.*row.value);
    };
    return {TransferStatus::rowsExchanged, walkRows(walk, session, view, wait, writeRow, veto)};
}

TransferResult notDone() { return {TransferStatus::notDone, {}}; }

TransferResult writeKav40(TransferContext& ctx, link::LinkSession& session, TransferView& view,
                          const Wait& wait) {
    if (ctx.currentModel != DeviceModel::KAV40) {
        view.showMessageBox(std::string(modelDiffersText));
        return notDone();
    }
    view.setMessageText(modelWritingText(DeviceModel::KAV40));

    // A failed query compares as "no options", but the result says it was not answered.
    const std::optional<std::uint16_t> answered = link::queryOptionsIfAnswered(session);
    // With a failed query, a set whose optionFlags is 0 goes on to the next checks, while a set
    // with any option bit is refused here.
    const std::uint16_t deviceOptions = answered.value_or(0);
    if (deviceOptions != ctx.values.optionFlags) {
        view.showMessageBox(kav40OptionsDifferText(deviceOptions));
        TransferResult refused = notDone();
        refused.tally.optionsUnanswered = !answered;
        return refused;
    }
    // Both registers are read before the first write, so a failed read ends the run with the
    // device's values untouched.
    const link::ReadResult controlMode = link::readRegister(session, controlModeRegister);
    if (controlMode.outcome != TransactionOutcome::normalReply) return notDone();
    const link::ReadResult inputType = link::readRegister(session, controlInputTypeRegister);
    if (inputType.outcome != TransactionOutcome::normalReply) return notDone();
    if (!controlInputKindMatches(inputType.value, ctx.values.controlInputRange)) {
        view.showMessageBox(controlInputDiffersText(inputType.value));
        return notDone();
    }

    writeFixedValues(session);
    // In these control modes the device keeps the limiter to itself; leave it at the 100 %
    // just written.
    const std::int16_t deviceControlMode = controlMode.value;
    // In mode 5 the walk skips register 0x012E and lists it in passedOverRegisters; it is not
    // counted as a failure.
    const RowVeto keepLimiter = [deviceControlMode](const model::ParamEntry& row) {
        return model::registerNumber(row) == currentLimiterRegister &&
               deviceControlMode >= limiterFixedByControlMode;
    };
    TransferResult result =
        writeRows(ctx, session, view, wait, DeviceModel::KAV40, deviceOptions, keepLimiter);
    // Set after the walk because writeRows returns a fresh tally. It makes incomplete() true even
    // when every row was answered.
    result.tally.optionsUnanswered = !answered;
    return result;
}

// Serves the KAV30 and the KAV30E, which differ here only in the model passed on. Unlike the KAV40
// branch it reads no control mode or input type, so no row is vetoed.
TransferResult writeKav30Family(TransferContext& ctx, link::LinkSession& session,
                                TransferView& view, const Wait& wait, DeviceModel deviceModel) {
    if (ctx.currentModel != deviceModel) {
        view.showMessageBox(std::string(modelDiffersText));
        return notDone();
    }
    view.setMessageText(modelWritingText(deviceModel));

    const std::uint16_t deviceOptions = link::probeCurrentDetection(session);
    if (deviceOptions != ctx.values.currentDetectOption) {
        view.showMessageBox(kav30OptionsDifferText(deviceOptions));
        return notDone();
    }
    writeFixedValues(session);
    return writeRows(ctx, session, view, wait, deviceModel, deviceOptions, nullptr);
}

}  // namespace

TransferResult writeAllParameters(TransferContext& ctx, TransferView& view, const Wait& wait) {
    if (!ctx.link.isOpen()) {
        view.showMessageBox(std::string(portNotOpenText));
        return {TransferStatus::noPort, {}};
    }
    view.setMessageText(std::string(writingText));

    // One session serves identification, checks and rows, so its doubledExchanges counter covers
    // the entire run.
    link::LinkSession session{ctx.link, ctx.log, ctx.deviceAddress};
    const link::IdentifyResult identification = link::identifyModel(session);
    TransferResult result = notDone();
    switch (identification) {
        case link::IdentifyResult::KAV40:
            result = writeKav40(ctx, session, view, wait);
            break;
        case link::IdentifyResult::KAV30:
            result = writeKav30Family(ctx, session, view, wait, DeviceModel::KAV30);
            break;
        case link::IdentifyResult::KAV30E:
            result = writeKav30Family(ctx, session, view, wait, DeviceModel::KAV30E);
            break;
        case link::IdentifyResult::unrecognised:
            view.showMessageBox(std::string(modelDiffersText));
            break;
        case link::IdentifyResult::noAnswer:
            break;
    }
    // Filled in after the switch, since the branches replace result as a whole. A run that ended
    // in notDone thus still tells a silent device from one that answered.
    result.tally.identification = identification;
    if (session.doubledExchanges > 0) result.tally.severalDevicesAt = ctx.deviceAddress;
    return result;
}

}  // namespace kav::transfer

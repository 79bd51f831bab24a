/*
 * Ends a transfer by releasing the port and putting its logged frames on disk. finishTransfer
 * closes the port and hands over to saveCommLog, which chooses the destination. A failed save
 * reaches the caller as the result and the user as a message.
 */
#include "transfer/transfer_end.h"

#include "model/user_file.h"

namespace kav::transfer {

namespace {

// The local time now; a clock that cannot be read gives the epoch's fields.
std::tm localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

link::LogFileResult finishTransfer(ToolState& state, link::TransferKind kind,
                                   const CommLogTarget& target, UserMessages& messages) {
    state.port.closePort();
    return saveCommLog(state, kind, target, messages);
}

link::LogFileResult saveCommLog(const ToolState& state, link::TransferKind kind,
                                const CommLogTarget& target, UserMessages& messages) {
    const link::CommLog& log = state.commLog;
    // Returning here leaves the target untouched, so an empty log does not replace an existing
    // file.
    if (log.empty()) return link::LogFileResult::nothingToWrite;
    const std::tm local = localTimeNow();
    // Starts as failed so that an unsuccessful write to the explicit path needs no branch of its
    // own.
    link::LogFileResult result = link::LogFileResult::failed;
    if (target.explicitPath) {
        if (model::writeFileAtomically(
                *target.explicitPath, link::commLogFileContent(log, local, kind, state.settings))) {
            result = link::LogFileResult::written;
        }
    } else {
        result = link::writeCommLogFile(log, target.sharedFolder, local, kind, state.settings);
    }
    if (result == link::LogFileResult::failed) {
        messages.showMessage(std::string(link::commLogFailedText));
    }
    return result;
}

}  // namespace kav::transfer

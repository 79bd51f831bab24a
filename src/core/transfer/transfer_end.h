#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "link/comm_log.h"
#include "tool_state.h"
#include "user_messages.h"

namespace kav::transfer {

// Where the frames of a transfer are saved: comlog.txt in the shared folder, or a file the
// command-line user named.
struct CommLogTarget {
    std::string sharedFolder;
    std::optional<std::string> explicitPath;
};

// The end of every transfer: closes the port, then saves the frames logged since the transfer
// began (nothing when none were). A log that cannot be written says "ログファイルを作成できません".
link::LogFileResult finishTransfer(ToolState& state, link::TransferKind kind,
                                   const CommLogTarget& target, UserMessages& messages);
// The same save without closing the port, for a line of devices served on one opening.
link::LogFileResult saveCommLog(const ToolState& state, link::TransferKind kind,
                                const CommLogTarget& target, UserMessages& messages);

}  // namespace kav::transfer

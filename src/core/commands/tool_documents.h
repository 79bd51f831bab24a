#pragma once

#include <string>
#include <string_view>

#include "model/comm_settings.h"
#include "user_messages.h"

namespace kav::commands {

// The files that the Tools and Help menus hand to the desktop's default application.
enum class ToolDocument { commLog, recordedData, manual };

// An empty path (its folder could not be determined) does nothing. When the desktop cannot
// open the file (no opener, no viewer), says so with the full path, to be opened by hand.
void openToolDocument(ToolDocument document, const model::WorkingPaths& paths,
                      UserMessages& messages);

// The log and the recording are offered only while there is a file at their path.
bool toolDocumentExists(ToolDocument document, const model::WorkingPaths& paths);

inline constexpr std::string_view cannotOpenDocumentText =
    "ﾌｧｲﾙを開けませんでした。次のﾌｧｲﾙを手動で開いてください";

inline constexpr std::string_view aboutPrefix = " KAV Setter  Ver";

// " KAV Setter  Ver1.50": the version follows without a blank.
std::string aboutText();

}  // namespace kav::commands

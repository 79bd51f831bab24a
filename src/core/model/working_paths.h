#pragma once

#include <string>

#include "model/comm_settings.h"
#include "user_messages.h"

namespace kav::model {

inline constexpr const char* defaultSharedFolder = "/var/lib/kavtool";

// The full path of the running executable (from /proc/self/exe); empty when unknown.
std::string runningExecutablePath();

// Program folder from the executable's path, shared-folder paths from `sharedFolder` whenever
// that folder exists, writable or not. Shows "ｼｽﾃﾑｴﾗｰ: file PATH を設定できません" for each
// of the two that cannot be determined and leaves its paths empty.
WorkingPaths resolveWorkingPaths(const std::string& executablePath, const std::string& sharedFolder,
                                 UserMessages& messages);

}  // namespace kav::model

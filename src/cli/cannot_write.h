#pragma once

#include <string>

namespace kav::cli {

// "cannot write FILE: REASON": the system's reason, or that the file lies behind a link that
// another user made in a folder everyone may write, which kavctl never follows.
std::string cannotWriteText(const std::string& path);

}  // namespace kav::cli

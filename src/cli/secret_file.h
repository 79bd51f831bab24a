#pragma once

#include <optional>
#include <string>

namespace kav::cli {

// The first line of a file that holds a secret. It must be a regular file of the user running
// kavctl that no one else may read or write (mode 600 or 400); otherwise, or when it cannot be
// read, nullopt with `error` saying why. The secret itself is never part of the error.
std::optional<std::string> readSecretFile(const std::string& path, std::string& error);

}  // namespace kav::cli

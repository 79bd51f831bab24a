#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kav::model {

// Files in the group-writable shared folder: the folder is opened once per call and files are
// created, read and replaced relative to it without following a link planted there; only
// regular files count.
enum class FolderReadStatus { ok, missing, unusable };  // unusable: link, not regular, locked
struct FolderRead {
    FolderReadStatus status;
    std::string bytes;
};
FolderRead readFileInFolder(const std::string& folder, std::string_view name, std::size_t maxBytes);
// Writes to a fresh temporary file in the folder, then renames it over `name`.
bool replaceFileInFolder(const std::string& folder, std::string_view name, std::string_view bytes);
// Creates `name` afresh, empty, and returns it open for writing and locked exclusively (see
// createHeldAt); -1 when that fails.
int createHeldFileInFolder(const std::string& folder, std::string_view name);
bool regularFileExistsInFolder(const std::string& folder, std::string_view name);

}  // namespace kav::model

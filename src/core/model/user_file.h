#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kav::model {

// Files the user names (parameter files, a communication log given on the command line). Only
// a regular file is read or replaced; a link to one stands for its target. Anything else (a
// device, a FIFO, a folder) is a file error and is never opened. A file is never written
// through a link that another user made in a sticky folder everyone may write (/tmp): only
// our own links there, or the folder owner's, are followed.

// The whole content goes to a temporary file beside the target, is flushed, and is renamed
// over it, so a failed save leaves the old file intact. A new file gets the mode the umask
// leaves; a replaced one keeps its permission bits and, where we may set them, its owner and
// group.
bool writeFileAtomically(const std::string& path, std::string_view bytes);
// Whether writeFileAtomically could write `path` now (nothing is left behind).
bool canWriteFileAtomically(const std::string& path);
// Why a user file cannot be written there, in the system's words ("Is a directory", "No such
// file or directory", "Permission denied"), or "not a regular file"; empty when nothing that
// can be looked at without writing explains it.
std::string unwritableReason(const std::string& path);

// A file the user names for a log that grows while the program runs: created empty (an existing
// regular file is replaced as a whole, keeping its mode) and returned open for writing and
// locked exclusively; -1 when it cannot be, also when another process holds it.
int createHeldUserFile(const std::string& path);
// The same for a log that goes on where an earlier run left it: an existing regular file is
// opened as it is, for reading and writing; a missing one is created empty with the mode the
// umask leaves.
int openHeldUserFile(const std::string& path);

// The link on the way to `path` that a write refuses to follow, as a path; empty when there
// is none. For the message: the writes check for themselves.
std::string plantedLinkOn(const std::string& path);

// Up to `maxBytes` of a regular file that nobody holds exclusively; nullopt when it cannot be
// read.
std::optional<std::string> readUserFile(const std::string& path, std::size_t maxBytes);

}  // namespace kav::model

#include "model/shared_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "model/file_io.h"

namespace kav::model {

namespace {

// Every member of the group works with these files, whoever created them first; a link or a
// FIFO planted under the name is replaced, never followed.
const ReplaceRules sharedFileRules{mode_t{0664}, false};

// A name is one entry of the folder, never a path that could leave it.
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

int openFolder(const std::string& folder) {
    if (folder.empty()) return -1;
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

FolderRead readFileInFolder(const std::string& folder, std::string_view name,
                            std::size_t maxBytes) {
    if (!isPlainName(name)) return {FolderReadStatus::unusable, {}};
    const Fd dir(openFolder(folder));
    if (!dir.valid())
        return {errno == ENOENT ? FolderReadStatus::missing : FolderReadStatus::unusable, {}};

    const Fd file(openRegularAt(dir.get(), std::string(name), O_RDONLY, Links::refuse));
    if (!file.valid()) {
        return {errno == ENOENT ? FolderReadStatus::missing : FolderReadStatus::unusable, {}};
    }
    // Another program holding the file exclusively makes it unusable to us, as a file opened
    // elsewhere without sharing would be.
    if (heldElsewhere(file.get(), LOCK_SH)) return {FolderReadStatus::unusable, {}};

    FolderRead result{FolderReadStatus::ok, {}};
    if (!readUpTo(file.get(), maxBytes, result.bytes)) return {FolderReadStatus::unusable, {}};
    return result;
}

bool replaceFileInFolder(const std::string& folder, std::string_view name, std::string_view bytes) {
    if (!isPlainName(name)) return false;
    const Fd dir(openFolder(folder));
    return dir.valid() && replaceAt(dir.get(), name, bytes, sharedFileRules);
}

int createHeldFileInFolder(const std::string& folder, std::string_view name) {
    if (!isPlainName(name)) return -1;
    const Fd dir(openFolder(folder));
    return dir.valid() ? createHeldAt(dir.get(), name, sharedFileRules) : -1;
}

bool regularFileExistsInFolder(const std::string& folder, std::string_view name) {
    if (!isPlainName(name)) return false;
    const Fd dir(openFolder(folder));
    struct stat st {};
    return dir.valid() &&
           ::fstatat(dir.get(), std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode);
}

}  // namespace kav::model

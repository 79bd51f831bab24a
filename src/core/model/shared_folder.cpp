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
    Fd dir(openFolder(folder));
    if (!dir.valid()) return -1;
    const std::string target(name);

    Fd existing(
        ::openat(dir.get(), target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat existingStat {};
    const bool existingRegular = existing.valid() && ::fstat(existing.get(), &existingStat) == 0 &&
                                 S_ISREG(existingStat.st_mode);
    if (existingRegular && heldExclusivelyElsewhere(existing.get(), LOCK_EX)) return -1;

    std::string tempName;
    const int fd = createTemporary(dir.get(), name, tempName);
    if (fd < 0) return -1;
    // Locked before it takes the name, so nobody finds it unheld.
    const bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fchmod(fd, 0664) == 0 &&
                    ::renameat(dir.get(), tempName.c_str(), dir.get(), target.c_str()) == 0;
    if (!ok) {
        ::unlinkat(dir.get(), tempName.c_str(), 0);
        ::close(fd);
        return -1;
    }
    return fd;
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

#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The file operations under the shared folder and the files the user names: opening only what
// is a regular file, and replacing a file as a whole through a temporary beside it.
namespace kav::model {

// Closes a descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept;
    ~Fd();
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // The descriptor, no longer closed here.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

enum class Links { follow, refuse };

// Opens `name` (relative to `folderFd`, or a path when it is AT_FDCWD) with `flags` only after
// seeing that it is a regular file, so that no device is ever opened (a terminal would toggle
// its lines, or become our controlling terminal) and no FIFO blocks. -1 with errno ENOENT for
// a missing entry, EINVAL for one of another kind.
int openRegularAt(int folderFd, const std::string& name, int flags, Links links);

bool writeAll(int fd, std::string_view bytes);
// Where the symbolic link `path` points, however long; empty when it is no readable link.
std::string readLinkTarget(const std::string& path);
// The same for the link `name` in the open folder.
std::string readLinkTargetAt(int folderFd, const std::string& name);
// Reads until `maxBytes` or the end of the file; false on a read error.
bool readUpTo(int fd, std::size_t maxBytes, std::string& out);
// Tries to take this lock (LOCK_SH or LOCK_EX) on the file: true when another process holds one
// that keeps us out; otherwise we hold it until the descriptor is closed.
bool heldElsewhere(int fd, int operation);

struct ReplaceRules {
    // Mode of a file that did not exist; nullopt: what the umask leaves.
    std::optional<mode_t> newFileMode;
    // An entry of another kind under the name is left alone and the write fails; otherwise it is
    // replaced (a link planted in the shared folder is never followed).
    bool onlyOverRegularFile;
};

// Replaces `name` in the open folder with a file holding exactly `bytes`, written to a fresh
// temporary beside it, flushed and renamed over it. A replaced file keeps its permission bits,
// and its owner and group as far as we may set them.
bool replaceAt(int folderFd, std::string_view name, std::string_view bytes,
               const ReplaceRules& rules);
// The same, but the new file starts empty and is returned open for writing and locked
// exclusively (flock), so that nobody who honours the lock writes into it while it is held; -1
// when it cannot be created, also when another process holds the file it would replace.
int createHeldAt(int folderFd, std::string_view name, const ReplaceRules& rules);
// Whether replaceAt could create or replace `name` now: what lies there is a regular file (or
// nothing) and a temporary can be created beside it.
bool canReplaceAt(int folderFd, std::string_view name, const ReplaceRules& rules);

}  // namespace kav::model

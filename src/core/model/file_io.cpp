#include "model/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <random>
#include <vector>

namespace kav::model {

namespace {

std::string temporaryName(std::string_view name) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    return "." + std::string(name) + "." + std::to_string(::getpid()) + "." +
           std::to_string(counter++) + "." + std::to_string(random() % 1000000);
}

// Creates a fresh temporary entry; O_EXCL and O_NOFOLLOW make a planted name fail instead of
// redirecting the write.
int createTemporary(int folderFd, std::string_view name, mode_t mode, std::string& tempName) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = temporaryName(name);
        const int fd = ::openat(folderFd, tempName.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// What lies under the name now: nothing, a regular file (with its status) or something else.
enum class Entry { missing, regular, other, unknown };

Entry entryAt(int folderFd, const std::string& name, struct stat& st) {
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Entry::missing : Entry::unknown;
    }
    return S_ISREG(st.st_mode) ? Entry::regular : Entry::other;
}

bool acceptable(Entry entry, const ReplaceRules& rules) {
    return entry == Entry::missing || entry == Entry::regular ||
           (entry == Entry::other && !rules.onlyOverRegularFile);
}

// The owner and group of the replaced file where we may set them (root: both; a member of its
// group: the group), then its permission bits. Set-id bits are not carried over to a file that
// another user may now own.
bool takeOverPermissions(int fd, const struct stat& replaced) {
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
        (void)::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
    }
    return ::fchmod(fd, replaced.st_mode & 0777) == 0;
}

}  // namespace

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

int openRegularAt(int folderFd, const std::string& name, int flags, Links links) {
    const int pathFlags = O_PATH | O_CLOEXEC | (links == Links::refuse ? O_NOFOLLOW : 0);
    const Fd handle(::openat(folderFd, name.c_str(), pathFlags));
    if (!handle.valid()) return -1;
    struct stat st {};
    if (::fstat(handle.get(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    // Reopened through the handle, it is this regular file that opens, whatever the name
    // stands for by now.
    const std::string self = "/proc/self/fd/" + std::to_string(handle.get());
    return ::open(self.c_str(), flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string readLinkTarget(const std::string& path) { return readLinkTargetAt(AT_FDCWD, path); }

std::string readLinkTargetAt(int folderFd, const std::string& name) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlinkat(folderFd, name.c_str(), buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        }
        buffer.resize(buffer.size() * 2);  // may have been cut short: try a bigger buffer
    }
}

bool readUpTo(int fd, std::size_t maxBytes, std::string& out) {
    out.clear();
    char buffer[4096];
    while (out.size() < maxBytes) {
        const std::size_t want = std::min(sizeof buffer, maxBytes - out.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

bool heldElsewhere(int fd, int operation) {
    return ::flock(fd, operation | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

namespace {

// Fills a fresh temporary that already has the permissions the result must have, then renames
// it over `name`; the file it replaces stays locked meanwhile, so nobody who holds it is
// overrun. One we may not read is replaced unlocked.
template <typename Fill>
bool replaceWith(int folderFd, std::string_view name, const ReplaceRules& rules, Fill fill) {
    const std::string target(name);
    struct stat replaced {};
    const Entry entry = entryAt(folderFd, target, replaced);
    if (!acceptable(entry, rules)) return false;

    const Fd existing(
        entry == Entry::regular ? openRegularAt(folderFd, target, O_RDONLY, Links::refuse) : -1);
    if (existing.valid() &&
        (::fstat(existing.get(), &replaced) != 0 || heldElsewhere(existing.get(), LOCK_EX))) {
        return false;
    }

    // The permissions are settled before the first byte is written.
    const bool replacing = entry == Entry::regular;
    std::string tempName;
    const Fd temp(createTemporary(folderFd, name, replacing ? 0600 : 0666, tempName));
    if (!temp.valid()) return false;
    bool ok = true;
    if (replacing) {
        ok = takeOverPermissions(temp.get(), replaced);
    } else if (rules.newFileMode) {
        ok = ::fchmod(temp.get(), *rules.newFileMode) == 0;
    }
    ok = ok && fill(temp.get());
    ok = ok && ::renameat(folderFd, tempName.c_str(), folderFd, target.c_str()) == 0;
    if (!ok) {
        ::unlinkat(folderFd, tempName.c_str(), 0);
        return false;
    }
    ::fsync(folderFd);  // durability of the rename; some file systems refuse, which is no failure
    return true;
}

}  // namespace

bool replaceAt(int folderFd, std::string_view name, std::string_view bytes,
               const ReplaceRules& rules) {
    return replaceWith(folderFd, name, rules,
                       [bytes](int fd) { return writeAll(fd, bytes) && ::fsync(fd) == 0; });
}

int createHeldAt(int folderFd, std::string_view name, const ReplaceRules& rules) {
    int held = -1;
    // Locked before it takes the name, so nobody finds it unheld; the lock goes with the
    // duplicate that the caller keeps.
    const bool created = replaceWith(folderFd, name, rules, [&held](int fd) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
        held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        return held >= 0;
    });
    if (!created && held >= 0) {
        ::close(held);
        held = -1;
    }
    return held;
}

bool canReplaceAt(int folderFd, std::string_view name, const ReplaceRules& rules) {
    struct stat st {};
    if (!acceptable(entryAt(folderFd, std::string(name), st), rules)) return false;
    std::string tempName;
    const Fd temp(createTemporary(folderFd, name, 0600, tempName));
    if (!temp.valid()) return false;
    ::unlinkat(folderFd, tempName.c_str(), 0);
    return true;
}

}  // namespace kav::model

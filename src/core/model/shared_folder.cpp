#include "model/shared_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

namespace kav::model {

namespace {

// Closes a descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// A name is one entry of the folder, never a path that could leave it.
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

int openFolder(const std::string& folder) {
    if (folder.empty()) return -1;
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

// Reads until `maxBytes` or end of file; false on a read error.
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

// Another process holding the file exclusively makes it unusable to us, as a file opened
// elsewhere without sharing would be.
bool heldExclusivelyElsewhere(int fd, int operation) {
    return ::flock(fd, operation | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

std::string temporaryName(std::string_view name) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    return "." + std::string(name) + "." + std::to_string(::getpid()) + "." +
           std::to_string(counter++) + "." + std::to_string(random() % 1000000);
}

// Creates a fresh temporary entry; O_EXCL and O_NOFOLLOW make a planted name fail instead of
// redirecting the write.
int createTemporary(int folderFd, std::string_view name, std::string& tempName) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = temporaryName(name);
        const int fd = ::openat(folderFd, tempName.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Replaces `name` in the open folder with a file holding exactly `bytes`. An existing file keeps
// its permissions; a new one gets `newFileMode` when given, else what the umask leaves.
bool replaceAt(int folderFd, std::string_view name, std::string_view bytes,
               std::optional<mode_t> newFileMode = std::nullopt) {
    const std::string target(name);

    // Keep the existing file locked until it is replaced, so nobody who holds it is overrun.
    Fd existing(::openat(folderFd, target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat existingStat {};
    const bool existingRegular = existing.valid() && ::fstat(existing.get(), &existingStat) == 0 &&
                                 S_ISREG(existingStat.st_mode);
    if (existingRegular && heldExclusivelyElsewhere(existing.get(), LOCK_EX)) return false;

    std::string tempName;
    Fd temp(createTemporary(folderFd, name, tempName));
    if (!temp.valid()) return false;

    bool ok = writeAll(temp.get(), bytes);
    if (ok && existingRegular) ok = ::fchmod(temp.get(), existingStat.st_mode & 07777) == 0;
    if (ok && !existingRegular && newFileMode) ok = ::fchmod(temp.get(), *newFileMode) == 0;
    ok = ok && ::fsync(temp.get()) == 0;
    ok = ok && ::renameat(folderFd, tempName.c_str(), folderFd, target.c_str()) == 0;
    if (!ok) {
        ::unlinkat(folderFd, tempName.c_str(), 0);
        return false;
    }
    ::fsync(folderFd);  // durability of the rename; some file systems refuse, which is no failure
    return true;
}

}  // namespace

FolderRead readFileInFolder(const std::string& folder, std::string_view name,
                            std::size_t maxBytes) {
    if (!isPlainName(name)) return {FolderReadStatus::unusable, {}};
    Fd dir(openFolder(folder));
    if (!dir.valid())
        return {errno == ENOENT ? FolderReadStatus::missing : FolderReadStatus::unusable, {}};

    const std::string entry(name);
    // O_NONBLOCK: a FIFO planted under the name must not hang the program.
    Fd file(::openat(dir.get(), entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) {
        return {errno == ENOENT ? FolderReadStatus::missing : FolderReadStatus::unusable, {}};
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {FolderReadStatus::unusable, {}};
    if (heldExclusivelyElsewhere(file.get(), LOCK_SH)) return {FolderReadStatus::unusable, {}};

    FolderRead result{FolderReadStatus::ok, {}};
    if (!readUpTo(file.get(), maxBytes, result.bytes)) return {FolderReadStatus::unusable, {}};
    return result;
}

bool replaceFileInFolder(const std::string& folder, std::string_view name, std::string_view bytes) {
    if (!isPlainName(name)) return false;
    Fd dir(openFolder(folder));
    // Every member of the group works with these files, whoever created them first.
    return dir.valid() && replaceAt(dir.get(), name, bytes, mode_t{0664});
}

bool regularFileExistsInFolder(const std::string& folder, std::string_view name) {
    if (!isPlainName(name)) return false;
    Fd dir(openFolder(folder));
    struct stat st {};
    return dir.valid() &&
           ::fstatat(dir.get(), std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode);
}

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    // A link the user chose stands for its target: the target is replaced, the link kept.
    std::string resolved = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            resolved = real;
            std::free(real);
        }
    }
    const std::size_t slash = resolved.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : resolved.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
    return replaceFileInFolder(folder, name, bytes);
}

}  // namespace kav::model

#include "model/user_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <utility>

#include "model/file_io.h"

namespace kav::model {

namespace {

const ReplaceRules userFileRules{std::nullopt, true};

// Links followed on the way before giving up, as the kernel's own limit.
constexpr int maxLinks = 40;

std::deque<std::string> componentsOf(const std::string& path) {
    std::deque<std::string> parts;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t slash = path.find('/', begin);
        parts.push_back(path.substr(begin, slash - begin));
        if (slash == std::string::npos) return parts;
        begin = slash + 1;
    }
}

// The kernel's protected-symlinks rule, kept here because a machine may have it off: in a
// sticky folder that everyone may write (/tmp), a link is followed only when it is ours or
// the folder owner's, so nobody can plant one there that sends our write elsewhere.
bool mayFollow(const struct stat& folder, const struct stat& link) {
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

std::string folderPathOf(int fd) { return readLinkTarget("/proc/self/fd/" + std::to_string(fd)); }

// Where a path the user names leads: the folder that holds the file (open) and its name
// there. A link the user chose stands for its target: the target is replaced, the link kept.
// The path is walked one name at a time from descriptors, each link looked at before it is
// followed, so that what was checked is what gets written.
struct Target {
    Fd folder;
    std::string name;
    std::string plantedLink;  // the refused link, when that is why there is no folder
};

void walk(const std::string& path, Target& target) {
    std::deque<std::string> pending = componentsOf(path);
    Fd current(::open(path.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    bool lastFromLink = false;
    int links = 0;
    while (current.valid() && !pending.empty()) {
        const std::string name = pending.front();
        pending.pop_front();
        const bool last = pending.empty();
        if (name.empty() || name == "." || name == "..") {
            if (last) return;  // a folder, not a file
            if (name != "..") continue;
            current = Fd(::openat(current.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            continue;
        }
        struct stat st {};
        if (::fstatat(current.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // A new file, but not through a link that leads nowhere.
            if (last && errno == ENOENT && !lastFromLink) {
                target.name = name;
                target.folder = std::move(current);
            }
            return;
        }
        if (S_ISLNK(st.st_mode)) {
            struct stat folder {};
            if (::fstat(current.get(), &folder) != 0) return;
            if (!mayFollow(folder, st)) {
                target.plantedLink = folderPathOf(current.get()) + "/" + name;
                return;
            }
            const std::string to = readLinkTargetAt(current.get(), name);
            if (to.empty() || ++links > maxLinks) return;
            if (last) lastFromLink = true;
            std::deque<std::string> parts = componentsOf(to);
            pending.insert(pending.begin(), parts.begin(), parts.end());
            if (to.front() == '/') {
                current = Fd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            }
            continue;
        }
        if (last) {
            target.name = name;
            target.folder = std::move(current);
            return;
        }
        current = Fd(
            ::openat(current.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
}

// The folder opened for writing into, as the file operations need it.
Target resolve(const std::string& path) {
    Target target;
    if (path.empty()) return target;
    walk(path, target);
    if (target.folder.valid()) {
        target.folder = Fd(::openat(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    return target;
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    const Target target = resolve(path);
    return target.folder.valid() &&
           replaceAt(target.folder.get(), target.name, bytes, userFileRules);
}

bool canWriteFileAtomically(const std::string& path) {
    const Target target = resolve(path);
    return target.folder.valid() && canReplaceAt(target.folder.get(), target.name, userFileRules);
}

int createHeldUserFile(const std::string& path) {
    const Target target = resolve(path);
    return target.folder.valid() ? createHeldAt(target.folder.get(), target.name, userFileRules)
                                 : -1;
}

int openHeldUserFile(const std::string& path) {
    const Target target = resolve(path);
    if (!target.folder.valid()) return -1;
    constexpr int flags = O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    Fd file(::openat(target.folder.get(), target.name.c_str(), flags | O_CREAT | O_EXCL, 0666));
    // Only what is a regular file is opened, so no device on the way is touched.
    if (!file.valid() && errno == EEXIST) {
        file = Fd(openRegularAt(target.folder.get(), target.name, O_RDWR, Links::refuse));
    }
    if (!file.valid() || heldElsewhere(file.get(), LOCK_EX)) return -1;
    return file.release();
}

std::string plantedLinkOn(const std::string& path) { return resolve(path).plantedLink; }

std::string unwritableReason(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
        if (!S_ISREG(status.st_mode)) return "not a regular file";
        if (::access(path.c_str(), W_OK) != 0) return std::strerror(errno);
    } else if (errno != ENOENT) {
        return std::strerror(errno);
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::stat(folder.c_str(), &status) != 0) return std::strerror(errno);
    if (!S_ISDIR(status.st_mode)) return std::strerror(ENOTDIR);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    return {};
}

std::optional<std::string> readUserFile(const std::string& path, std::size_t maxBytes) {
    if (path.empty()) return std::nullopt;
    const Fd file(openRegularAt(AT_FDCWD, path, O_RDONLY, Links::follow));
    if (!file.valid() || heldElsewhere(file.get(), LOCK_SH)) return std::nullopt;
    std::string bytes;
    if (!readUpTo(file.get(), maxBytes, bytes)) return std::nullopt;
    return bytes;
}

}  // namespace kav::model

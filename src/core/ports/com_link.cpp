#include "ports/com_link.h"

#include <fcntl.h>
#include <grp.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "link/port_location.h"
#include "model/file_io.h"
#include "model/line_choices.h"

namespace kav::ports {

namespace {

constexpr const char* portsFolderName = "ports";
constexpr const char* defaultGroup = "dialout";

std::string linkName(int comNumber) { return "com" + std::to_string(comNumber); }
std::string networkName(int comNumber) { return linkName(comNumber) + ".net"; }

std::string portsFolder(const std::string& sharedFolder) {
    return sharedFolder + "/" + portsFolderName;
}

// A ports folder we have just made gets what the package gives it: group dialout and 2775,
// so that every member may change the links whatever our umask.
void settleNewPortsFolder(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) return;
    if (const struct group* g = ::getgrnam(defaultGroup)) {
        (void)::fchown(fd, static_cast<uid_t>(-1), g->gr_gid);  // a non-member keeps its own
    }
    (void)::fchmod(fd, 02775);
}

ComLinkResult failureOf(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return ComLinkResult::notWritable;
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
            return ComLinkResult::noFolder;
        default:
            return ComLinkResult::failed;
    }
}

// The ports folder, made when it is missing; -1 with `failure` set when it cannot be had. A
// link in its place is never followed.
int openPortsFolder(const std::string& sharedFolder, ComLinkResult& failure) {
    failure = ComLinkResult::noFolder;
    if (sharedFolder.empty()) return -1;
    const model::Fd shared(::open(sharedFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!shared.valid()) {
        failure = failureOf(errno);
        return -1;
    }
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(shared.get(), portsFolderName, flags);
    bool made = false;
    if (fd < 0 && errno == ENOENT) {
        made = ::mkdirat(shared.get(), portsFolderName, 02775) == 0;
        if (!made && errno != EEXIST) {
            failure = failureOf(errno);
            return -1;
        }
        fd = ::openat(shared.get(), portsFolderName, flags);
    }
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        const bool link = ::fstatat(shared.get(), portsFolderName, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISLNK(st.st_mode);
        failure = link ? ComLinkResult::folderIsLink : failureOf(error);
        return -1;
    }
    if (made) settleNewPortsFolder(fd);
    return fd;
}

// A fresh name for our temporary link, hidden from the COM names.
std::string temporaryName(const std::string& name) {
    static thread_local std::mt19937 random{std::random_device{}()};
    return "." + name + "." + std::to_string(random() % 1000000000u) + ".tmp";
}

bool isLinkAt(int dir, const std::string& name) {
    struct stat st {};
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

bool existsAt(int dir, const std::string& name) {
    struct stat st {};
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Moves what is at `name` aside to a fresh temporary name; removes it there when it is a link
// and puts it back otherwise. Whatever someone planted meanwhile is never lost.
ComLinkResult removeLinkAt(int dir, const std::string& name) {
    const std::string aside = temporaryName(name);
    if (::renameat2(dir, name.c_str(), dir, aside.c_str(), RENAME_NOREPLACE) != 0) {
        return errno == ENOENT ? ComLinkResult::done : failureOf(errno);
    }
    if (isLinkAt(dir, aside)) {
        ::unlinkat(dir, aside.c_str(), 0);
        return ComLinkResult::done;
    }
    ::renameat2(dir, aside.c_str(), dir, name.c_str(), RENAME_NOREPLACE);
    return ComLinkResult::notALink;
}

bool isRegularAt(int dir, const std::string& name) {
    struct stat st {};
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// The network entry goes as the link does: moved aside first, removed there when it is a file
// we wrote (or a link, which removing never follows), put back otherwise.
ComLinkResult removeNetworkEntryAt(int dir, int comNumber) {
    const std::string name = networkName(comNumber);
    const std::string aside = temporaryName(name);
    if (::renameat2(dir, name.c_str(), dir, aside.c_str(), RENAME_NOREPLACE) != 0) {
        return errno == ENOENT ? ComLinkResult::done : failureOf(errno);
    }
    if (isRegularAt(dir, aside) || isLinkAt(dir, aside)) {
        ::unlinkat(dir, aside.c_str(), 0);
        return ComLinkResult::done;
    }
    ::renameat2(dir, aside.c_str(), dir, name.c_str(), RENAME_NOREPLACE);
    return ComLinkResult::entryNotAFile;
}

// Members of the group change the entries as they change the links.
const model::ReplaceRules networkEntryRules{mode_t{0664}, true};

}  // namespace

ComLinkResult assignComNetwork(const std::string& sharedFolder, int comNumber,
                               const link::NetAddress& address) {
    if (!model::isComNumber(comNumber)) return ComLinkResult::badNumber;
    ComLinkResult failure = ComLinkResult::done;
    const model::Fd dir(openPortsFolder(sharedFolder, failure));
    if (!dir.valid()) return failure;
    const std::string name = networkName(comNumber);
    if (existsAt(dir.get(), name) && !isRegularAt(dir.get(), name)) {
        return ComLinkResult::entryNotAFile;
    }
    if (!model::replaceAt(dir.get(), name, address.url() + "\n", networkEntryRules)) {
        const int error = errno;
        if (existsAt(dir.get(), name) && !isRegularAt(dir.get(), name)) {
            return ComLinkResult::entryNotAFile;
        }
        return failureOf(error);
    }
    // The entry leads already; a link left behind would only confuse the listing.
    const ComLinkResult link = removeLinkAt(dir.get(), linkName(comNumber));
    return link == ComLinkResult::notALink ? ComLinkResult::done : link;
}

ComLinkResult assignComPort(const std::string& sharedFolder, int comNumber,
                            const std::string& devicePath) {
    if (!model::isComNumber(comNumber)) return ComLinkResult::badNumber;
    if (devicePath.empty() || devicePath.front() != '/') return ComLinkResult::badTarget;
    ComLinkResult failure = ComLinkResult::done;
    const model::Fd dir(openPortsFolder(sharedFolder, failure));
    if (!dir.valid()) return failure;
    const std::string name = linkName(comNumber);
    if (existsAt(dir.get(), name) && !isLinkAt(dir.get(), name)) return ComLinkResult::notALink;

    // symlinkat never replaces: a name someone else has taken is simply tried again.
    std::string fresh;
    for (int attempt = 0;; ++attempt) {
        fresh = temporaryName(name);
        if (::symlinkat(devicePath.c_str(), dir.get(), fresh.c_str()) == 0) break;
        if (errno != EEXIST || attempt == 10) return failureOf(errno);
    }
    // Exchanged rather than renamed over, so what comes out is looked at before it goes: only
    // a link is let go, anything else is swapped back.
    if (::renameat2(dir.get(), fresh.c_str(), dir.get(), name.c_str(), RENAME_EXCHANGE) != 0) {
        const int error = errno;
        if (error == ENOENT &&
            ::renameat2(dir.get(), fresh.c_str(), dir.get(), name.c_str(), RENAME_NOREPLACE) == 0) {
            return removeNetworkEntryAt(dir.get(), comNumber);
        }
        ::unlinkat(dir.get(), fresh.c_str(), 0);
        return failureOf(error);
    }
    if (isLinkAt(dir.get(), fresh)) {
        ::unlinkat(dir.get(), fresh.c_str(), 0);
        return removeNetworkEntryAt(dir.get(), comNumber);
    }
    ::renameat2(dir.get(), fresh.c_str(), dir.get(), name.c_str(), RENAME_EXCHANGE);
    ::unlinkat(dir.get(), fresh.c_str(), 0);
    return ComLinkResult::notALink;
}

ComLinkResult unassignComPort(const std::string& sharedFolder, int comNumber) {
    if (!model::isComNumber(comNumber)) return ComLinkResult::badNumber;
    ComLinkResult failure = ComLinkResult::done;
    const model::Fd dir(openPortsFolder(sharedFolder, failure));
    if (!dir.valid()) return failure;
    const ComLinkResult network = removeNetworkEntryAt(dir.get(), comNumber);
    const ComLinkResult link = removeLinkAt(dir.get(), linkName(comNumber));
    return network != ComLinkResult::done ? network : link;
}

ComLinkResult comLinksChangeable(const std::string& sharedFolder) {
    if (sharedFolder.empty()) return ComLinkResult::noFolder;
    const std::string ports = portsFolder(sharedFolder);
    struct stat st {};
    const std::string& folder = ::lstat(ports.c_str(), &st) == 0 ? ports : sharedFolder;
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) {
        return ComLinkResult::done;
    }
    return failureOf(errno);
}

std::string comLinkMessage(ComLinkResult result, const std::string& sharedFolder, int comNumber) {
    const std::string folder = portsFolder(sharedFolder);
    const std::string link = folder + "/" + linkName(comNumber);
    switch (result) {
        case ComLinkResult::done:
            return {};
        case ComLinkResult::notALink:
            return link + " はﾘﾝｸではないため変更しません。";
        case ComLinkResult::notWritable: {
            const std::string groupName = linkWritersGroup(sharedFolder);
            return "ﾌｫﾙﾀﾞ " + folder + " に書き込めません。\nﾕｰｻﾞｰを " + groupName +
                   " ｸﾞﾙｰﾌﾟに加え (sudo usermod -aG " + groupName +
                   " $USER)、ﾛｸﾞｲﾝし直してください。";
        }
        case ComLinkResult::folderIsLink:
            return folder + " はﾘﾝｸのため使いません。";
        case ComLinkResult::noFolder:
            return "共有ﾌｫﾙﾀﾞ " + (sharedFolder.empty() ? std::string("(なし)") : sharedFolder) +
                   " が見つかりません。";
        case ComLinkResult::badTarget:
            return "ﾃﾞﾊﾞｲｽは / で始まるﾊﾟｽで指定してください。";
        case ComLinkResult::badNumber:
            return model::comName(comNumber) + " は使えません (" +
                   model::comName(model::lowestComNumber) + "～" +
                   model::comName(model::highestComNumber) + ")。";
        case ComLinkResult::failed:
            return link + " を変更できませんでした。";
        case ComLinkResult::entryNotAFile:
            return kav::link::networkEntryPath(comNumber, sharedFolder) +
                   " は通常のﾌｧｲﾙではないため変更しません。";
    }
    return {};
}

std::string portsFolderPath(const std::string& sharedFolder) { return portsFolder(sharedFolder); }

std::string comLinkPath(const std::string& sharedFolder, int comNumber) {
    return portsFolder(sharedFolder) + "/" + linkName(comNumber);
}

std::string linkWritersGroup(const std::string& sharedFolder) {
    // As the folder says; the usual one otherwise.
    struct stat st {};
    if (::stat(sharedFolder.c_str(), &st) == 0 && st.st_gid != 0) {
        if (const struct group* g = ::getgrgid(st.st_gid)) return g->gr_name;
    }
    return defaultGroup;
}

}  // namespace kav::ports

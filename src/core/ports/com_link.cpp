#include "ports/com_link.h"

#include <fcntl.h>
#include <grp.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "model/file_io.h"
#include "model/line_choices.h"

namespace kav::ports {

namespace {

constexpr const char* portsFolderName = "ports";
constexpr const char* defaultGroup = "dialout";

std::string linkName(int comNumber) { return "com" + std::to_string(comNumber); }

std::string portsFolder(const std::string& sharedFolder) {
    return sharedFolder + "/" + portsFolderName;
}

// The ports folder, made when it is missing (its group and set-group-id bit come from the
// shared folder). -1 with errno set when it cannot be had.
int openPortsFolder(const std::string& sharedFolder) {
    if (sharedFolder.empty()) {
        errno = ENOENT;
        return -1;
    }
    const model::Fd shared(::open(sharedFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!shared.valid()) return -1;
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(shared.get(), portsFolderName, flags);
    if (fd < 0 && errno == ENOENT) {
        if (::mkdirat(shared.get(), portsFolderName, 02775) != 0 && errno != EEXIST) return -1;
        fd = ::openat(shared.get(), portsFolderName, flags);
    }
    return fd;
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

}  // namespace

ComLinkResult assignComPort(const std::string& sharedFolder, int comNumber,
                            const std::string& devicePath) {
    if (!model::isComNumber(comNumber)) return ComLinkResult::badNumber;
    if (devicePath.empty() || devicePath.front() != '/') return ComLinkResult::badTarget;
    const model::Fd dir(openPortsFolder(sharedFolder));
    if (!dir.valid()) return failureOf(errno);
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
            return ComLinkResult::done;
        }
        ::unlinkat(dir.get(), fresh.c_str(), 0);
        return failureOf(error);
    }
    if (isLinkAt(dir.get(), fresh)) {
        ::unlinkat(dir.get(), fresh.c_str(), 0);
        return ComLinkResult::done;
    }
    ::renameat2(dir.get(), fresh.c_str(), dir.get(), name.c_str(), RENAME_EXCHANGE);
    ::unlinkat(dir.get(), fresh.c_str(), 0);
    return ComLinkResult::notALink;
}

ComLinkResult unassignComPort(const std::string& sharedFolder, int comNumber) {
    if (!model::isComNumber(comNumber)) return ComLinkResult::badNumber;
    const model::Fd dir(openPortsFolder(sharedFolder));
    if (!dir.valid()) return failureOf(errno);
    return removeLinkAt(dir.get(), linkName(comNumber));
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
            // The group that may write there, as the folder says; the usual one otherwise.
            std::string groupName = defaultGroup;
            struct stat st {};
            if (::stat(sharedFolder.c_str(), &st) == 0 && st.st_gid != 0) {
                if (const struct group* g = ::getgrgid(st.st_gid)) groupName = g->gr_name;
            }
            return "ﾌｫﾙﾀﾞ " + folder + " に書き込めません。\nﾕｰｻﾞｰを " + groupName +
                   " ｸﾞﾙｰﾌﾟに加え (sudo usermod -aG " + groupName +
                   " $USER)、ﾛｸﾞｲﾝし直してください。";
        }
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
    }
    return {};
}

}  // namespace kav::ports

/*
 * Reads and replaces files at paths the user names. The three writing functions share one route:
 * resolve() splits the path into folder and name, openFolderOf() opens the folder, and the work is
 * then done relative to that descriptor under the same rules. Reading takes the whole path instead
 * and lets the open follow links. An empty path fails before the file system is touched.
 */
#include "model/user_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cstdlib>

#include "model/file_io.h"

namespace kav::model {

namespace {

const ReplaceRules userFileRules{std::nullopt, true};

struct FolderAndName {
    std::string folder;
    std::string name;
};

// A link the user chose stands for its target: the target is replaced, the link kept.
FolderAndName resolve(const std::string& path) {
    std::string resolved = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // When realpath fails, as for a link whose target is gone, the link's own path stays in
        // use.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            resolved = real;
            std::free(real);
        }
    }
    const std::size_t slash = resolved.rfind('/');
    if (slash == std::string::npos) return {".", resolved};
    // The slash stays with the folder, so "/a.txt" gives "/" and "a.txt" instead of an empty
    // folder name.
    return {resolved.substr(0, slash + 1), resolved.substr(slash + 1)};
}

int openFolderOf(const FolderAndName& target) {
    // A path that ends in a slash, such as "logs/", leaves no name to write, and the callers then
    // fail on the invalid descriptor.
    if (target.name.empty()) return -1;
    return ::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    const FolderAndName target = resolve(path);
    const Fd folder(openFolderOf(target));
    return folder.valid() && replaceAt(folder.get(), target.name, bytes, userFileRules);
}

bool canWriteFileAtomically(const std::string& path) {
    if (path.empty()) return false;
    const FolderAndName target = resolve(path);
    const Fd folder(openFolderOf(target));
    return folder.valid() && canReplaceAt(folder.get(), target.name, userFileRules);
}

int createHeldUserFile(const std::string& path) {
    if (path.empty()) return -1;
    const FolderAndName target = resolve(path);
    const Fd folder(openFolderOf(target));
    return folder.valid() ? createHeldAt(folder.get(), target.name, userFileRules) : -1;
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

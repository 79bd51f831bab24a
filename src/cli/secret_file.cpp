/*
 * Reads a secret from the first line of a file, provided it is a regular file of the effective
 * user with no rights for group or others. Every failure is written to `error`, which also decides
 * the result at the end, so the caller has to pass it in empty.
 */
#include "cli/secret_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kav::cli {

std::optional<std::string> readSecretFile(const std::string& path, std::string& error) {
    // O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK keeps a FIFO without
    // a writer from blocking the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    std::string text;
    // Asks the open descriptor rather than the path, so the checks concern the very file that is
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // The mask 077 covers group and others: 0640 leaves 040 and is refused, 0600 leaves 0.
        error = path + " is not a regular file";
    } else if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        error = path + " must be the user's own and readable by its owner only (chmod 600)";
    } else {
        char buffer[4096];
        ssize_t n = 0;
        // Stops at the end of the file, at an error or once 65536 bytes are held, which bounds the
        // memory used.
        while (text.size() < 65536 && (n = ::read(fd, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        if (n < 0) error = "cannot read " + path + ": " + std::strerror(errno);
    }
    ::close(fd);
    if (!error.empty()) return std::nullopt;
    // Cutting at the first CR or LF drops the line end an editor adds; an empty first line gives
    // an empty secret, not a failure.
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    return text;
}

}  // namespace kav::cli

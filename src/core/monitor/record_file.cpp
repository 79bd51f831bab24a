/*
 * Keeps a recording's file open and ending on a whole line. The create and start methods hand a
 * descriptor to take, and writeLine then appends, with whole_ marking the end of the last complete
 * line as the point to cut back to after a failure. startUserFile also inspects what an existing
 * file holds before it writes or cuts anything.
 */
#include "monitor/record_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "model/catalogue.h"
#include "model/file_io.h"
#include "model/shared_folder.h"
#include "model/user_file.h"

namespace kav::monitor {

bool RecordFile::create(const std::string& sharedFolder) {
    return take(model::createHeldFileInFolder(sharedFolder, model::dataLogFileName));
}

bool RecordFile::createUserFile(const std::string& path) {
    return take(model::createHeldUserFile(path));
}

RecordFile::Start RecordFile::startUserFile(const std::string& path, std::string_view header,
                                            std::string_view firstLine) {
    if (!take(model::openHeldUserFile(path))) return Start::failed;
    const Start start = continueAfterHeader(header);
    // Just a file that begins anew gets the first line; a continued one has its header already.
    if (start == Start::begun && !writeLine(firstLine)) {
        close();
        return Start::failed;
    }
    if (start == Start::foreign || start == Start::failed) close();
    return start;
}

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Where the last '\n' before `end` ends; 0 when there is none.
off_t afterLastNewline(int fd, off_t end) {
    char buffer[4096];
    while (end > 0) {
        const off_t from = end > off_t(sizeof buffer) ? end - off_t(sizeof buffer) : 0;
        const ssize_t n = ::pread(fd, buffer, static_cast<std::size_t>(end - from), from);
        if (n <= 0) return -1;
        for (ssize_t i = n; i > 0; --i) {
            // The result is the offset after the newline: for "a\nbc" it is 2, so cutting there
            // drops "bc".
            if (buffer[i - 1] == '\n') return from + i;
        }
        end = from;
    }
    return 0;
}

}  // namespace

RecordFile::Start RecordFile::continueAfterHeader(std::string_view header) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Start::failed;
    // Room for the byte order mark as well, so that a whole header still fits behind it.
    std::string head(header.size() + byteOrderMark.size(), '\0');
    const ssize_t n = ::pread(fd_, head.data(), head.size(), 0);
    if (n < 0) return Start::failed;
    head.resize(static_cast<std::size_t>(n));
    std::string_view text(head);
    if (text.substr(0, byteOrderMark.size()) == byteOrderMark) {
        text.remove_prefix(byteOrderMark.size());
    }
    // A header cut short by a power cut holds no sample yet: the file begins anew.
    const bool noSample =
        st.st_size == n && header.substr(0, text.size()) == text && text.size() < header.size();
    // With the header "Time, Input" a file holding just "Time, I" is emptied, while one holding
    // "Time; I" is no prefix of it and counts as foreign.
    if (st.st_size == 0 || noSample) {
        if (::ftruncate(fd_, 0) != 0) return Start::failed;
        whole_ = 0;
        return Start::begun;
    }
    if (text.substr(0, header.size()) != header) return Start::foreign;
    const off_t whole = afterLastNewline(fd_, st.st_size);
    // A result of 0 means no newline and -1 a read error; both fail before anything is cut. The
    // seek is needed because neither pread nor ftruncate moves the file offset.
    if (whole <= 0 || (whole < st.st_size && ::ftruncate(fd_, whole) != 0) ||
        ::lseek(fd_, whole, SEEK_SET) != whole) {
        return Start::failed;
    }
    whole_ = whole;
    return Start::continued;
}

bool RecordFile::take(int fd) {
    // Closing first keeps the earlier descriptor from leaking when an object is used again.
    close();
    fd_ = fd;
    whole_ = 0;
    return isOpen();
}

bool RecordFile::writeLine(std::string_view line) {
    if (!isOpen()) return false;
    if (model::writeAll(fd_, line) &&
        (durability_ == Durability::cached || ::fdatasync(fd_) == 0)) {
        // Advanced after the write and any sync have succeeded, so a failed line stays outside it:
        // 21 bytes and a line of 18 give 39.
        whole_ += static_cast<off_t>(line.size());
        return true;
    }
    // Saved before the calls below, which can change errno.
    writeError_ = errno;
    // Shrinking needs no room, so this holds on a full disk too.
    (void)::ftruncate(fd_, whole_);
    (void)::lseek(fd_, whole_, SEEK_SET);
    return false;
}

void RecordFile::close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

}  // namespace kav::monitor

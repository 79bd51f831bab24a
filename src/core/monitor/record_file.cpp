#include "monitor/record_file.h"

#include <unistd.h>

#include <cerrno>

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

bool RecordFile::take(int fd) {
    close();
    fd_ = fd;
    whole_ = 0;
    return isOpen();
}

bool RecordFile::writeLine(std::string_view line) {
    if (!isOpen()) return false;
    if (model::writeAll(fd_, line) &&
        (durability_ == Durability::cached || ::fdatasync(fd_) == 0)) {
        whole_ += static_cast<off_t>(line.size());
        return true;
    }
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

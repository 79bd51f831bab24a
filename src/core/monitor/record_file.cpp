#include "monitor/record_file.h"

#include <unistd.h>

#include <cerrno>

#include "model/catalogue.h"
#include "model/shared_folder.h"

namespace kav::monitor {

bool RecordFile::create(const std::string& sharedFolder) {
    close();
    fd_ = model::createHeldFileInFolder(sharedFolder, model::dataLogFileName);
    return isOpen();
}

bool RecordFile::write(std::string_view bytes) {
    if (!isOpen()) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void RecordFile::close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

}  // namespace kav::monitor

/*
 * Owns the descriptor of the recording file, from creation through writes to closing.
 */
#include "monitor/record_file.h"

#include <unistd.h>

#include "model/catalogue.h"
#include "model/file_io.h"
#include "model/shared_folder.h"

namespace kav::monitor {

bool RecordFile::create(const std::string& sharedFolder) {
    close();
    fd_ = model::createHeldFileInFolder(sharedFolder, model::dataLogFileName);
    return isOpen();
}

bool RecordFile::write(std::string_view bytes) { return isOpen() && model::writeAll(fd_, bytes); }

void RecordFile::close() {
    if (fd_ < 0) return;
    ::close(fd_);
    // Marks the file closed, so a repeated close or the destructor does not close a reused
    // descriptor.
    fd_ = -1;
}

}  // namespace kav::monitor

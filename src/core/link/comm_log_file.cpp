#include "link/comm_log.h"
#include "model/shared_folder.h"

namespace kav::link {

LogFileResult writeCommLogFile(const CommLog& log, const std::string& sharedFolder,
                               const std::tm& localTime, TransferKind kind,
                               const model::CommSettings& settings) {
    if (log.empty()) return LogFileResult::nothingToWrite;
    if (sharedFolder.empty()) return LogFileResult::failed;
    const std::string content = commLogHeader(localTime, kind, settings) + "\r\n\r\n" + log.text();
    return model::replaceFileInFolder(sharedFolder, "comlog.txt", content) ? LogFileResult::written
                                                                           : LogFileResult::failed;
}

}  // namespace kav::link

/*
 * Assembles the text of comlog.txt from a settings header and the logged frames, then has the
 * model layer replace the file in the shared folder.
 */
#include "link/comm_log.h"
#include "model/catalogue.h"
#include "model/shared_folder.h"

namespace kav::link {

std::string commLogFileContent(const CommLog& log, const std::tm& localTime, TransferKind kind,
                               const model::CommSettings& settings) {
    return commLogHeader(localTime, kind, settings) + "\r\n\r\n" + log.text();
}

LogFileResult writeCommLogFile(const CommLog& log, const std::string& sharedFolder,
                               const std::tm& localTime, TransferKind kind,
                               const model::CommSettings& settings) {
    // Tested before the folder, so an empty log gives nothingToWrite even when no folder is set,
    // and a comlog.txt already there is left as it is.
    if (log.empty()) return LogFileResult::nothingToWrite;
    if (sharedFolder.empty()) return LogFileResult::failed;
    const std::string content = commLogFileContent(log, localTime, kind, settings);
    return model::replaceFileInFolder(sharedFolder, model::commLogFileName, content)
               ? LogFileResult::written
               : LogFileResult::failed;
}

}  // namespace kav::link

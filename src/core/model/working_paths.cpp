/*
 * Works out where the tool's files lie: the manual beside the executable, the settings and the two
 * logs in the shared folder. The two halves are independent, so one can fail and show its message
 * while the other is still filled in.
 */
#include "model/working_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "model/catalogue.h"
#include "model/file_io.h"
#include "model/model_texts.h"

namespace kav::model {

std::string runningExecutablePath() { return readLinkTarget("/proc/self/exe"); }

namespace {

// A folder the user may not write still holds the settings to read; each write says so itself.
bool isExistingFolder(const std::string& folder) {
    // stat follows links, so a link to a folder counts as a folder.
    struct stat st {};
    return !folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Stops at one character so that the root stays "/"; "/srv/kav//" becomes "/srv/kav".
std::string withoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// Expects a folder without a trailing slash, the root excepted: "/srv" and "a.log" give
// "/srv/a.log", "/" gives "/a.log".
std::string inFolder(const std::string& folder, std::string_view name) {
    return (folder == "/" ? folder : folder + "/") + std::string(name);
}

}  // namespace

WorkingPaths resolveWorkingPaths(const std::string& executablePath, const std::string& sharedFolder,
                                 UserMessages& messages) {
    WorkingPaths paths;

    const std::size_t slash = executablePath.rfind('/');
    if (slash == std::string::npos) {
        messages.showMessage(std::string(pathUnavailableText));
    } else {
        // Keeps its final slash, unlike sharedFolder, so a file name can be appended directly.
        paths.programFolder = executablePath.substr(0, slash + 1);
        paths.manualPath = paths.programFolder + std::string(manualFileName);
    }

    if (!isExistingFolder(sharedFolder)) {
        messages.showMessage(std::string(pathUnavailableText));
    } else {
        paths.sharedFolder = withoutTrailingSlashes(sharedFolder);
        paths.commLogPath = inFolder(paths.sharedFolder, commLogFileName);
        paths.settingsPath = inFolder(paths.sharedFolder, settingsFileName);
        paths.dataLogPath = inFolder(paths.sharedFolder, dataLogFileName);
    }
    return paths;
}

}  // namespace kav::model

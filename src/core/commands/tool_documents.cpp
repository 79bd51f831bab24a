/*
 * Finds the path of a tool document and either hands the file to the desktop or tells whether it
 * is there. Both go through pathOf, so they agree on the file meant.
 */
#include "commands/tool_documents.h"

#include <sys/stat.h>

#include "model/catalogue.h"

namespace kav::commands {

namespace {

const std::string& pathOf(ToolDocument document, const model::WorkingPaths& paths) {
    switch (document) {
        case ToolDocument::commLog:
            return paths.commLogPath;
        case ToolDocument::recordedData:
            return paths.dataLogPath;
        case ToolDocument::manual:
            // Leaves the switch for the return below, which also gives a value outside the
            // enumerators a path.
            break;
    }
    return paths.manualPath;
}

}  // namespace

void openToolDocument(ToolDocument document, const model::WorkingPaths& paths,
                      UserMessages& messages) {
    const std::string& path = pathOf(document, paths);
    // An empty path returns before the desktop is asked; a failed opening goes on to the message.
    if (path.empty() || messages.openDocument(path)) return;
    messages.showMessage(std::string(cannotOpenDocumentText), path);
}

bool toolDocumentExists(ToolDocument document, const model::WorkingPaths& paths) {
    const std::string& path = pathOf(document, paths);
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string aboutText() { return std::string(aboutPrefix) + std::string(model::toolVersion); }

}  // namespace kav::commands

/*
 * Builds the window title and the shown document name from strings alone, without touching the
 * file system or a window.
 */
#include "commands/document_state.h"

namespace kav::commands {

std::string titleFor(const DocumentState& document, model::DeviceModel currentModel) {
    std::string title = document.appTitle;
    title += " - ";
    title += model::modelName(currentModel);
    title += " - ";
    title += document.documentName;
    if (document.modified) title += '*';
    return title;
}

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string documentNameFor(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Each pass drops one UTF-8 character: its continuation bytes first, then its lead byte.
    // "/a/炉1.kav" gives "炉1", and a name of four characters or fewer becomes empty.
    for (int dropped = 0; dropped < 4 && !name.empty(); ++dropped) {
        while (!name.empty() && isContinuationByte(name.back())) name.pop_back();
        if (!name.empty()) name.pop_back();
    }
    return name;
}

}  // namespace kav::commands

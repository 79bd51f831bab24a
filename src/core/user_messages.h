#pragma once

#include <optional>
#include <string>

namespace kav {

enum class PromptAnswer { yes, no, cancel };

struct FileDialogOptions {
    std::string defaultExtension;  // without the dot, e.g. "kav"
    std::string initialName;       // initial file name, may be empty
    std::string filterName;        // e.g. "KAV Setter Files(*.kav)"
    std::string filterPattern;     // e.g. "*.kav"
    std::string initialFolder;     // where the dialog starts; empty: the user's home folder
};

// Everything the user is told or asked goes through here. The GUI shows real dialogs owned by
// the active window and titled with the application's name; tests script the answers.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    virtual void showMessage(const std::string& text) = 0;
    // The same message with a secondary text under it (what was found, what to do).
    virtual void showMessage(const std::string& text, const std::string& detail) = 0;
    virtual PromptAnswer askYesNoCancel(const std::string& text) = 0;
    // Yes or No only; closing the box answers No.
    virtual PromptAnswer askYesNo(const std::string& text) = 0;
    // Empty when the user cancels. The save dialog confirms before replacing a file.
    virtual std::optional<std::string> chooseOpenFile(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> chooseSaveFile(const FileDialogOptions& options) = 0;
    // False when the desktop could not open it.
    virtual bool openDocument(const std::string& path) = 0;
};

}  // namespace kav

#pragma once

#include "user_messages.h"

namespace kav::gui::app {

// Real dialogs, owned by the active modal window and titled with the application's name.
class QtUserMessages : public UserMessages {
public:
    void showMessage(const std::string& text) override;
    // The detail goes under the text, in the box's informative text.
    void showMessage(const std::string& text, const std::string& detail) override;
    PromptAnswer askYesNoCancel(const std::string& text) override;
    PromptAnswer askYesNo(const std::string& text) override;
    std::optional<std::string> chooseOpenFile(const FileDialogOptions& options) override;
    std::optional<std::string> chooseSaveFile(const FileDialogOptions& options) override;
    bool openDocument(const std::string& path) override;
};

}  // namespace kav::gui::app

#pragma once

#include "user_messages.h"

namespace kav::manual {

// The windows are photographed, not used: nobody is there to answer or to be told anything.
class QuietMessages : public UserMessages {
public:
    void showMessage(const std::string&) override {}
    void showMessage(const std::string&, const std::string&) override {}
    PromptAnswer askYesNoCancel(const std::string&) override { return PromptAnswer::cancel; }
    std::optional<std::string> chooseOpenFile(const FileDialogOptions&) override { return {}; }
    std::optional<std::string> chooseSaveFile(const FileDialogOptions&) override { return {}; }
    void openDocument(const std::string&) override {}
};

}  // namespace kav::manual

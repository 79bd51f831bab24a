#pragma once

#include "user_messages.h"

namespace kav::manual {

// The windows are photographed, not used: nobody is there to answer or to be told anything.
class QuietMessages : public UserMessages {
public:
    void showMessage(const std::string&) override {}
    void showMessage(const std::string&, const std::string&) override {}
    PromptAnswer askYesNoCancel(const std::string&) override { return PromptAnswer::cancel; }
    PromptAnswer askYesNo(const std::string&) override { return PromptAnswer::no; }
    std::optional<std::string> chooseOpenFile(const FileDialogOptions&) override { return {}; }
    std::optional<std::string> chooseSaveFile(const FileDialogOptions&) override { return {}; }
    bool openDocument(const std::string&) override { return false; }
};

}  // namespace kav::manual

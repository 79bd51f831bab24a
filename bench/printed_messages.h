#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "user_messages.h"

// Prints what the tool would show and answers no question, so a benchmark never waits on a box.
class PrintedMessages : public kav::UserMessages {
public:
    void showMessage(const std::string& text) override { showMessage(text, {}); }
    void showMessage(const std::string& text, const std::string&) override {
        std::printf("  message: %s\n", text.c_str());
    }
    kav::PromptAnswer askYesNoCancel(const std::string&) override { return kav::PromptAnswer::no; }
    kav::PromptAnswer askYesNo(const std::string&) override { return kav::PromptAnswer::no; }
    std::optional<std::string> chooseOpenFile(const kav::FileDialogOptions&) override {
        return std::nullopt;
    }
    std::optional<std::string> chooseSaveFile(const kav::FileDialogOptions&) override {
        return std::nullopt;
    }
    bool openDocument(const std::string&) override { return false; }
};

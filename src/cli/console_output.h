#pragma once

#include <ostream>

#include "transfer/transfer_view.h"
#include "user_messages.h"

namespace kav::cli {

// The tool's texts on a terminal: what would be a message box or the progress dialog's text
// becomes one printed line (a message may span several).
class ConsoleOutput : public transfer::TransferView, public UserMessages {
public:
    explicit ConsoleOutput(std::ostream& out) : out_(out) {}

    void setMessageText(const std::string& text) override { print(text); }
    void setProgress(int) override {}
    void showMessageBox(const std::string& text) override { print(text); }

    void showMessage(const std::string& text) override { print(text); }
    void showMessage(const std::string& text, const std::string& detail) override {
        print(detail.empty() ? text : text + "\n" + detail);
    }
    // Nothing asks questions on this path; a question is answered as a cancel would be.
    PromptAnswer askYesNoCancel(const std::string& text) override {
        print(text);
        return PromptAnswer::cancel;
    }
    PromptAnswer askYesNo(const std::string& text) override {
        print(text);
        return PromptAnswer::no;
    }
    std::optional<std::string> chooseOpenFile(const FileDialogOptions&) override {
        return std::nullopt;
    }
    std::optional<std::string> chooseSaveFile(const FileDialogOptions&) override {
        return std::nullopt;
    }
    bool openDocument(const std::string&) override { return false; }

private:
    void print(const std::string& text) { out_ << text << '\n' << std::flush; }

    std::ostream& out_;
};

}  // namespace kav::cli

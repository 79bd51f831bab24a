#pragma once

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "user_messages.h"

namespace kav::testing {

// Records everything shown and answers from a script. An unscripted question fails the test
// through `unexpected`, answered with cancel / no file.
class ScriptedMessages : public UserMessages {
public:
    std::vector<std::string> shown;          // every message and prompt text, in order
    std::vector<std::string> details;        // the secondary text of each of those, often empty
    std::vector<std::string> opened;         // documents opened
    std::vector<FileDialogOptions> dialogs;  // every file dialog shown
    std::deque<PromptAnswer> answers;
    std::deque<std::optional<std::string>> files;  // nullopt = the user cancels
    int unexpected = 0;

    void showMessage(const std::string& text) override { showMessage(text, {}); }
    void showMessage(const std::string& text, const std::string& detail) override {
        shown.push_back(text);
        details.push_back(detail);
    }
    PromptAnswer askYesNoCancel(const std::string& text) override {
        return nextAnswer(text, PromptAnswer::cancel);
    }
    PromptAnswer askYesNo(const std::string& text) override {
        return nextAnswer(text, PromptAnswer::no);
    }
    std::optional<std::string> chooseOpenFile(const FileDialogOptions& o) override {
        return nextFile(o);
    }
    std::optional<std::string> chooseSaveFile(const FileDialogOptions& o) override {
        return nextFile(o);
    }
    // False for the paths listed in `unopenable`, as a desktop without an opener.
    std::vector<std::string> unopenable;
    bool openDocument(const std::string& path) override {
        opened.push_back(path);
        return std::find(unopenable.begin(), unopenable.end(), path) == unopenable.end();
    }

private:
    PromptAnswer nextAnswer(const std::string& text, PromptAnswer unscripted) {
        shown.push_back(text);
        details.emplace_back();
        if (answers.empty()) {
            ++unexpected;
            return unscripted;
        }
        const PromptAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> nextFile(const FileDialogOptions& o) {
        dialogs.push_back(o);
        if (files.empty()) {
            ++unexpected;
            return std::nullopt;
        }
        auto f = files.front();
        files.pop_front();
        return f;
    }
};

}  // namespace kav::testing

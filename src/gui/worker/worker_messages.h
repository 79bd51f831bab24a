/*
 * Lets code on a worker thread use the message interface although the dialogs must run on the
 * window's thread. Each call wraps the real one in a lambda, hands it over with onUi() and blocks
 * until it has run, so references to the arguments and to the local answer stay valid throughout.
 * Calls must come from the worker: on the window's thread, onUi() would wait for a hand-over that
 * only the same thread could serve.
 */
#pragma once

#include "gui/worker/worker_thread.h"
#include "user_messages.h"

namespace kav::gui::worker {

// The messages a worker shows (the port's reasons, a recording that cannot be written), shown
// on the window's thread; each call returns with the user's answer.
class WorkerMessages final : public UserMessages {
public:
    WorkerMessages(WorkerThread& worker, UserMessages& messages)
        : worker_(worker), messages_(messages) {}

    void showMessage(const std::string& text) override {
        worker_.onUi([&] { messages_.showMessage(text); });
    }
    void showMessage(const std::string& text, const std::string& detail) override {
        worker_.onUi([&] { messages_.showMessage(text, detail); });
    }
    PromptAnswer askYesNoCancel(const std::string& text) override {
        // A starting value only: the hand-over overwrites it before onUi() returns.
        PromptAnswer answer = PromptAnswer::cancel;
        worker_.onUi([&] { answer = messages_.askYesNoCancel(text); });
        return answer;
    }
    PromptAnswer askYesNo(const std::string& text) override {
        PromptAnswer answer = PromptAnswer::no;
        worker_.onUi([&] { answer = messages_.askYesNo(text); });
        return answer;
    }
    std::optional<std::string> chooseOpenFile(const FileDialogOptions& options) override {
        std::optional<std::string> chosen;
        worker_.onUi([&] { chosen = messages_.chooseOpenFile(options); });
        return chosen;
    }
    std::optional<std::string> chooseSaveFile(const FileDialogOptions& options) override {
        std::optional<std::string> chosen;
        worker_.onUi([&] { chosen = messages_.chooseSaveFile(options); });
        return chosen;
    }
    bool openDocument(const std::string& path) override {
        bool opened = false;
        worker_.onUi([&] { opened = messages_.openDocument(path); });
        return opened;
    }

private:
    WorkerThread& worker_;
    UserMessages& messages_;
};

}  // namespace kav::gui::worker

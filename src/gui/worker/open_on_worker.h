#pragma once

#include <chrono>

#include "gui/worker/worker_thread.h"
#include "link/open_runner.h"

class QWidget;

namespace kav::gui::worker {

// The window's way to wait for a port's open. A local device opens in the UI thread, as it
// always has (it takes no time worth showing). A network line's open runs on a worker while
// the UI thread goes on serving events: the windows stay painted, the wait cursor shows, user
// input is held back so that no other command starts, and an open that takes longer than
// `noteDelay` shows a small modal note naming the server until it ends.
class OpenOnWorker final : public link::OpenRunner {
public:
    explicit OpenOnWorker(QWidget* window,
                          std::chrono::milliseconds noteDelay = std::chrono::milliseconds(400));

    void run(const std::string& server, const std::function<void()>& open) override;
    void setNoteDelay(std::chrono::milliseconds delay) { noteDelay_ = delay; }

private:
    QWidget* window_;
    std::chrono::milliseconds noteDelay_;
    WorkerThread worker_;
};

}  // namespace kav::gui::worker

#pragma once

#include <QDialog>
#include <atomic>
#include <functional>

#include "gui/worker/worker_thread.h"
#include "link/comm_log.h"
#include "transfer/transfer_result.h"
#include "user_messages.h"

class QLabel;
class QProgressBar;

namespace kav::gui::transfer {

// The modal window of one whole-set transfer. Opening it starts the sequence on a worker
// thread; it ends itself at the first tick after the sequence has returned, and cannot be
// ended before (the caller closes the port and writes the log once exec() returns).
class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    ProgressDialog(kav::transfer::TransferContext context, link::TransferKind direction,
                   UserMessages& messages, QWidget* parent = nullptr,
                   kav::transfer::Wait wait = kav::transfer::sleepFor);
    ~ProgressDialog() override;

    // Valid once exec() has returned (or transferDone() is true).
    const kav::transfer::TransferResult& transferResult() const { return result_; }
    int readCount() const { return direction_ == link::TransferKind::read ? result_.count() : 0; }
    int writeCount() const { return direction_ == link::TransferKind::write ? result_.count() : 0; }
    bool transferDone() const { return worker_.joinable() && worker_.finished(); }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class WorkerView;

    void startWorker();
    void runSequence();
    // Runs `update` on the UI thread and returns when it has run there.
    void onUiThread(std::function<void()> update);

    kav::transfer::TransferContext context_;
    link::TransferKind direction_;
    UserMessages& messages_;
    kav::transfer::Wait wait_;

    worker::WorkerThread worker_;
    QLabel* messageText_;
    QProgressBar* progressBar_;
    int timerId_ = 0;

    kav::transfer::TransferResult result_;  // the worker's, read once transferDone()
};

}  // namespace kav::gui::transfer

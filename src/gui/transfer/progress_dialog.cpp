/*
 * Runs a parameter transfer on a worker thread while the window shows its message and progress.
 * The first show starts the worker; the sequence reports through a view whose calls are handed to
 * the UI thread, each holding the worker until it has run. A timer serves waiting updates and
 * accepts the dialog once the worker has finished. Until then accept(), reject(), Enter, Esc and
 * the close event end nothing.
 */
#include "gui/transfer/progress_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimerEvent>
#include <algorithm>

#include "gui/forms/dialog_font.h"
#include "gui/forms/dialog_keys.h"
#include "gui/forms/window_centring.h"
#include "gui/transfer/progress_ids.h"
#include "transfer/read_sequence.h"
#include "transfer/write_sequence.h"

namespace kav::gui::transfer {

// Lives on the worker's stack in runSequence(). The lambdas may capture the text by reference,
// since onUiThread() returns only after they have run.
class ProgressDialog::WorkerView : public kav::transfer::TransferView {
public:
    explicit WorkerView(ProgressDialog& dialog) : dialog_(dialog) {}

    void setMessageText(const std::string& text) override {
        dialog_.onUiThread(
            [this, &text] { dialog_.messageText_->setText(QString::fromStdString(text)); });
    }
    void setProgress(int position) override {
        // The bar's range is 0 to 100: a position of 120 is shown as 100 and -5 as 0.
        dialog_.onUiThread(
            [this, position] { dialog_.progressBar_->setValue(std::clamp(position, 0, 100)); });
    }
    void showMessageBox(const std::string& text) override {
        dialog_.onUiThread([this, &text] { dialog_.messages_.showMessage(text); });
    }

private:
    ProgressDialog& dialog_;
};

ProgressDialog::ProgressDialog(kav::transfer::TransferContext context, link::TransferKind direction,
                               UserMessages& messages, QWidget* parent, kav::transfer::Wait wait)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      context_(context),
      direction_(direction),
      messages_(messages),
      wait_(std::move(wait)),
      worker_(this),
      messageText_(new QLabel(QStringLiteral("MSG1"), this)),
      progressBar_(new QProgressBar(this)) {
    setModal(true);
    setFont(forms::dialogFont());
    messageText_->setObjectName(QString::number(ids::messageText));
    progressBar_->setObjectName(QString::number(ids::progressBar));
    messageText_->setGeometry(12, 14, ids::width - 24, 22);
    progressBar_->setGeometry(12, 48, ids::width - 24, 20);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);

    forms::fixSizeAndCentre(*this, ids::width, ids::height);
}

// Joining has to happen here: result_ is declared after worker_, so it would be destroyed before
// worker_'s own destructor joined the thread that writes it.
ProgressDialog::~ProgressDialog() {
    // The worker may be waiting for an update on this thread: served until it is done.
    worker_.joinServing();
}

void ProgressDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A thread stays joinable after its body returns, so hiding the dialog and showing it again
    // starts no second transfer.
    if (!worker_.joinable()) startWorker();
}

void ProgressDialog::startWorker() {
    worker_.start([this] { runSequence(); });
    timerId_ = startTimer(ids::tickMs);
}

void ProgressDialog::runSequence() {
    WorkerView view(*this);
    if (direction_ == link::TransferKind::write) {
        result_ = kav::transfer::writeAllParameters(context_, view, wait_);
    } else {
        result_ = kav::transfer::readAllParameters(context_, view, wait_);
    }
}

void ProgressDialog::onUiThread(std::function<void()> update) { worker_.onUi(update); }

void ProgressDialog::timerEvent(QTimerEvent* event) {
    // An update may open a message box, whose event loop delivers further ticks here. They find no
    // update pending and transferDone() false, since the worker still waits for that box.
    if (event->timerId() == timerId_) worker_.servePending();
    if (event->timerId() == timerId_ && transferDone()) {
        killTimer(timerId_);
        timerId_ = 0;
        QDialog::accept();
    }
    QDialog::timerEvent(event);
}

// Enter, Esc and the close box would end the dialog while the worker still uses the port.
void ProgressDialog::accept() {
    if (transferDone()) QDialog::accept();
}

void ProgressDialog::reject() {
    if (transferDone()) QDialog::reject();
}

// While the transfer runs, Enter and Esc end nothing; afterwards the dialog's own handling.
void ProgressDialog::keyPressEvent(QKeyEvent* event) {
    if (!transferDone() && forms::keepEnterAndEsc(event)) return;
    QDialog::keyPressEvent(event);
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
    if (!transferDone()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace kav::gui::transfer

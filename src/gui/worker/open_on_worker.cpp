/*
 * Waits for a port's open without freezing the windows. With a server name, run() starts the open
 * on the worker and spins a local event loop until the worker's last hand-over ends it; without
 * one it opens in the calling thread. Meanwhile a filter on the application drops input, and a
 * single-shot timer puts up the note if the open is slow.
 */
#include "gui/worker/open_on_worker.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "gui/forms/dialog_font.h"
#include "link/port_texts.h"

namespace kav::gui::worker {

namespace {

// Swallows the user's input to every window while it lives; painting, timers and the worker's
// hand-overs go on.
class InputHeldBack final : public QObject {
public:
    // A filter on the application object sees events before the widgets do, so this one covers all
    // windows, the note too.
    InputHeldBack() { QApplication::instance()->installEventFilter(this); }
    ~InputHeldBack() override { QApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::Close:
                event->ignore();
                return true;
            default:
                return false;
        }
    }
};

// The note: one line naming the server, no buttons, no close box.
std::unique_ptr<QDialog> makeNote(QWidget* window, const std::string& server) {
    auto note = std::make_unique<QDialog>(window, Qt::Dialog | Qt::CustomizeWindowHint |
                                                      Qt::WindowTitleHint);
    note->setObjectName(QStringLiteral("connectingNote"));
    note->setWindowTitle(QApplication::applicationName());
    note->setWindowModality(Qt::ApplicationModal);
    note->setFont(forms::dialogFont());
    auto* layout = new QVBoxLayout(note.get());
    auto* label = new QLabel(QString::fromStdString(link::connectingText(server)), note.get());
    label->setObjectName(QStringLiteral("connectingText"));
    layout->addWidget(label);
    layout->setContentsMargins(24, 16, 24, 16);
    note->setFixedSize(note->sizeHint());
    return note;
}

}  // namespace

OpenOnWorker::OpenOnWorker(QWidget* window, std::chrono::milliseconds noteDelay)
    : window_(window), noteDelay_(noteDelay), worker_(window) {}

void OpenOnWorker::run(const std::string& server, const std::function<void()>& open) {
    if (server.empty()) {
        open();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<QDialog> note;
    {
        const InputHeldBack heldBack;
        QEventLoop loop;
        bool done = false;
        QTimer noteTimer;
        noteTimer.setSingleShot(true);
        // An open that ends before noteDelay_ leaves the block first, and the timer goes with it
        // unfired: 100 ms under a delay of 400 ms shows no note.
        QObject::connect(&noteTimer, &QTimer::timeout, &loop, [&] {
            note = makeNote(window_, server);
            note->show();
        });
        noteTimer.start(noteDelay_);
        worker_.start([&] {
            open();
            worker_.onUi([&] {
                done = true;
                loop.quit();
            });
        });
        // A quit() made before exec() has no effect, hence the test. done is written and read on
        // the UI thread alone, so it needs no lock.
        if (!done) loop.exec();
        // The worker may still be returning from its last hand-over, and its lambda refers to
        // locals of this block: it has to be joined before they go.
        worker_.joinServing();
    }
    note.reset();
    QApplication::restoreOverrideCursor();
}

}  // namespace kav::gui::worker

#pragma once

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kav::testing {

// Watches the windows the application shows and hands each one that is the active modal window
// to `take`, from that window's own event loop (exec() shows a dialog before it enters it),
// until `take` says it has taken one. Waits for the Show events, never for time.
class ModalWatcher : public QObject {
public:
    explicit ModalWatcher(std::function<bool(QWidget*)> take) : take_(std::move(take)) {
        QApplication::instance()->installEventFilter(this);
    }
    // For a watcher made with new: it goes once it has taken a window.
    void deleteWhenTaken() { deleteWhenTaken_ = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!taken_ && event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            QPointer<QWidget> window = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, this, [this, window] {
                if (taken_ || !window || QApplication::activeModalWidget() != window) return;
                taken_ = take_(window);
                if (!taken_) return;
                QApplication::instance()->removeEventFilter(this);
                if (deleteWhenTaken_) deleteLater();
            });
        }
        return false;
    }

private:
    std::function<bool(QWidget*)> take_;
    bool taken_ = false;
    bool deleteWhenTaken_ = false;
};

// Runs `act` on the modal dialog of type T as soon as it is up (the test's stand-in for a user).
template <class T>
void whenShown(std::function<void(T*)> act) {
    auto* watcher = new ModalWatcher([act](QWidget* window) {
        auto* dialog = qobject_cast<T*>(window);
        if (dialog) act(dialog);
        return dialog != nullptr;
    });
    watcher->deleteWhenTaken();
}

}  // namespace kav::testing

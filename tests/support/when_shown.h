#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

namespace kav::testing {

// Runs `act` on the modal dialog of type T as soon as it is up (the test's stand-in for a user).
template <class T>
void whenShown(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start(5);
}

}  // namespace kav::testing

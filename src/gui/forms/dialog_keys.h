#pragma once

#include <QKeyEvent>

namespace kav::gui::forms {

// The tool's windows keep Enter and Esc with the focused control: no default button, no
// closing. True when the event was one of them and has been taken.
inline bool keepEnterAndEsc(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            return true;
        default:
            return false;
    }
}

// The windows added later (port assignment, bus scan) close on Esc as their close button does;
// Enter stays with the focused control as above. True when the event was Enter and was taken.
inline bool keepEnter(QKeyEvent* event) {
    return event->key() != Qt::Key_Escape && keepEnterAndEsc(event);
}

}  // namespace kav::gui::forms

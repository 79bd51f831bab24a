/*
 * Filters characters arriving from keys and input methods, and flags the text changes they cause.
 * Both handlers ask refuses() first: a refused event beeps and is accepted, so it goes no further,
 * while an admitted one reaches QLineEdit with typing_ raised for the textChanged handlers to
 * read.
 */
#include "gui/forms/number_edit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace kav::gui::forms {

NumberEdit::NumberEdit(bool digitsOnly, QWidget* parent)
    : QLineEdit(parent), digitsOnly_(digitsOnly) {
    setAlignment(Qt::AlignCenter);
}

bool NumberEdit::refuses(const QString& typed) const {
    if (!digitsOnly_) return false;
    for (const QChar ch : typed) {
        // Non-printing characters pass, so Backspace, whose text may be a control character, still
        // reaches QLineEdit.
        if (ch.isPrint() && !(ch >= u'0' && ch <= u'9')) return true;
    }
    return false;
}

void NumberEdit::keyPressEvent(QKeyEvent* event) {
    // Shortcuts with Ctrl/Alt carry text on some platforms; only plain typing is filtered.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && refuses(event->text())) {
        QApplication::beep();
        event->accept();
        return;
    }
    typing_ = true;
    QLineEdit::keyPressEvent(event);
    typing_ = false;
}

void NumberEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (refuses(event->commitString())) {
        QApplication::beep();
        event->accept();
        return;
    }
    typing_ = true;
    QLineEdit::inputMethodEvent(event);
    typing_ = false;
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit focusLeft();
}

}  // namespace kav::gui::forms

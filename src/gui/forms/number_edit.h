#pragma once

#include <QLineEdit>

namespace kav::gui::forms {

// An edit field of the form: shows a decimal integer centred. A digits-only field refuses any
// other typed character but takes pasted text as it comes, like the original edit style.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    NumberEdit(bool digitsOnly, QWidget* parent = nullptr);

    bool digitsOnly() const { return digitsOnly_; }
    // True while a key or an input method is changing the text (not setText, not a step).
    bool typing() const { return typing_; }

signals:
    // The field lost the keyboard focus (the place for leaving rules).
    void focusLeft();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool refuses(const QString& typed) const;

    bool digitsOnly_;
    bool typing_ = false;
};

}  // namespace kav::gui::forms

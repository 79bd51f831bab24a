#pragma once

#include <QCheckBox>
#include <QRadioButton>

class QButtonGroup;

namespace kav::gui::forms {

// Screen readers activate a radio button or check box through its accessible action, which
// Qt maps to toggle() or a delayed click: neither runs what hangs on `clicked`. The accessible
// "Toggle" and "Press" of these two click them, as the mouse and the Space key do.
class ClickRadioButton : public QRadioButton {
    Q_OBJECT
public:
    ClickRadioButton(const QString& text, QWidget* parent);
};

class ClickCheckBox : public QCheckBox {
    Q_OBJECT
public:
    ClickCheckBox(const QString& text, QWidget* parent);
};

// Tab stops at one radio of the group: the checked one, or the first when none is; the arrow
// keys move inside the group. Follows every change of the check.
void tabToCheckedRadio(QButtonGroup* group);

}  // namespace kav::gui::forms

/*
 * Makes radio buttons and check boxes work alike for mouse, keyboard and assistive tools. Building
 * the first such button installs a factory that gives both classes an accessible interface whose
 * actions are real clicks. Separately, tabToCheckedRadio() keeps one button of a group as its Tab
 * stop and moves that stop with the selection.
 */
#include "gui/forms/keyboard_buttons.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>

namespace kav::gui::forms {

namespace {

// A radio button or check box whose actions are clicks.
class ClickingButtonAccessible : public QAccessibleWidget {
public:
    ClickingButtonAccessible(QAbstractButton* button, QAccessible::Role role)
        : QAccessibleWidget(button, role) {}

    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    QString text(QAccessible::Text t) const override {
        // An explicit accessible name wins; otherwise the caption serves without its mnemonic
        // mark, "&Auto" as "Auto".
        if (t == QAccessible::Name && button()->accessibleName().isEmpty()) {
            QString caption = button()->text();
            caption.remove(QLatin1Char('&'));
            return caption;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }

    QStringList actionNames() const override {
        QStringList names;
        // A disabled button offers neither action, and doAction() checks again because the state
        // may have changed since.
        if (widget()->isEnabled()) names << toggleAction() << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == toggleAction() || action == pressAction()) {
            // click() also emits clicked(), which setting the check state would not, so handlers
            // run as for the mouse.
            if (widget()->isEnabled()) button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* clickingButtonFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(ClickRadioButton::staticMetaObject.className())) {
        return new ClickingButtonAccessible(static_cast<QAbstractButton*>(object),
                                            QAccessible::RadioButton);
    }
    if (className == QLatin1String(ClickCheckBox::staticMetaObject.className())) {
        return new ClickingButtonAccessible(static_cast<QAbstractButton*>(object),
                                            QAccessible::CheckBox);
    }
    // Null leaves the other classes to Qt's remaining factories.
    return nullptr;
}

void focusStopAtChecked(QButtonGroup* group) {
    const QList<QAbstractButton*> buttons = group->buttons();
    QAbstractButton* stop = group->checkedButton();
    // With nothing checked the first button takes the stop, or Tab could not reach the group at
    // all.
    if (!stop && !buttons.isEmpty()) stop = buttons.constFirst();
    for (QAbstractButton* button : buttons) {
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void installClickingFactory() {
    // A static initialiser runs once, so further buttons do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(clickingButtonFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace

ClickRadioButton::ClickRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent) {
    installClickingFactory();
}

ClickCheckBox::ClickCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    installClickingFactory();
}

// Call it once the group is filled: a button added later keeps its own focus policy until the next
// toggle.
void tabToCheckedRadio(QButtonGroup* group) {
    focusStopAtChecked(group);
    QObject::connect(group, &QButtonGroup::buttonToggled, group,
                     [group] { focusStopAtChecked(group); });
}

}  // namespace kav::gui::forms

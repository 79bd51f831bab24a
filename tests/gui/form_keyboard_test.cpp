/*
 * Operates the parameter form and the settings dialog by Tab, arrow keys, Space and accessible
 * actions, and checks that the choices, enabled states and labels follow. The windows are shown
 * and waited for until active, because key focus depends on it. ShownForm does this for the form
 * and also counts its change signals, while the dialog tests do it themselves. tabStops records
 * one round of the Tab key as control ids, and runAccessibleAction triggers a control without any
 * key or mouse event.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "form_fixture.h"
#include "forms/form_ids.h"
#include "forms/setup_choices.h"
#include "forms/setup_ids.h"
#include "gui/forms/settings_dialog.h"
#include "model/comm_settings.h"

namespace kav::gui::forms::test {
namespace {

using model::DeviceModel;
namespace ids = kav::forms::ids;

// What a screen reader does: the widget's accessible action by name.
void runAccessibleAction(QWidget* widget, const QString& action) {
    // Qt keeps ownership of the interface, so it is not deleted here.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    // doAction() returns nothing, so a name that is not offered has to be caught before the call.
    ASSERT_TRUE(actions->actionNames().contains(action)) << action.toStdString();
    actions->doAction(action);
}

// The ids of the controls Tab stops at, from `first` round to where it comes back.
template <typename Window>
std::vector<int> tabStops(Window& window, QWidget* first, const QList<int>& ids) {
    first->setFocus(Qt::TabFocusReason);
    std::vector<int> stops;
    // The limit ends the walk if Tab never comes back to the first control. The list would then
    // have 200 entries and fail the comparison.
    for (int n = 0; n < 200; ++n) {
        QWidget* focused = QApplication::focusWidget();
        const auto at = std::find_if(ids.begin(), ids.end(),
                                     [&](int id) { return window.control(id) == focused; });
        // A stop at a control that is not in ids is recorded as 0, so it shows up in the
        // comparison instead of being skipped.
        stops.push_back(at == ids.end() ? 0 : *at);
        QTest::keyClick(focused, Qt::Key_Tab);
        // Checked after the key press, so the first control is recorded once, at the start.
        if (QApplication::focusWidget() == first) break;
    }
    return stops;
}

struct ShownForm : FormUnderTest {
    explicit ShownForm(model::ParameterValues v) : FormUnderTest(DeviceModel::KAV40, v) {
        layOut();
        form.setFormReady(true);
        form.show();
        form.activateWindow();
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Created after the base's form but before the constructor body runs, so it also listens
    // during layOut(). A count of 1 after a single change therefore shows that filling the form
    // sent no signal.
    QSignalSpy marks{&form, &ParameterForm::changedAgainstStore};
};

model::ParameterValues allOptions() {
    model::ParameterValues v = defaultValues();
    // 15 is 1111 in binary, so the four lowest flags are set. The AL2 radios are enabled only
    // while the second alarm option is on, and the AL2 choice below depends on that.
    v.optionFlags = 15;
    v.fuseBlownAlarm = 1;  // AL2: Tab stops at the checked radio, not the first
    // Makes do2Hb the checked radio of its group, which is the stop the Tab test expects there.
    v.do2Function = 3;
    return v;
}

TEST(FormKeyboard, TabVisitsEveryGroupAtItsCheckedRadioAndEveryFieldInVisualOrder) {
    ShownForm t(allOptions());
    // A radio group has one entry, its checked radio, while each edit field and option box has its
    // own. The up-downs beside the fields are absent, so Tab must pass over them.
    const std::vector<int> expected{
        ids::keyLockOff,
        ids::fuseBlownAl2,
        ids::powerFaultAl1,
        ids::currentFaultAl1,
        ids::hardwareFaultAl1,
        ids::temperatureFaultAl1,
        ids::heaterBreakAl1,
        ids::heaterBreakCurrentEdit,
        ids::gradientLowerNumeric,
        ids::gradientLowerEdit,
        ids::gradientUpperSettingOnly,
        ids::gradientUpperEdit,
        ids::slowUpEdit,
        ids::slowDownEdit,
        ids::currentLimiterNumeric,
        ids::currentLimiterEdit,
        ids::do1Non,
        ids::do2Hb,
        ids::di1Non,
        ids::di2Non,
        ids::di3Non,
        ids::startupLimiterEdit,
        ids::startupTimeEdit,
        ids::analogInputNon,
        ids::analogOutputOutp,
        ids::scaleLowEdit,
        ids::scaleHighEdit,
        ids::controlInputCurrent,
        ids::controlInput4to20mA,
        ids::powerDipOn,
        ids::optionAnalogAuxInput,
        ids::optionAlarm2,
        ids::optionDigitalOutput,
        ids::optionAnalogOutput,
    };
    EXPECT_EQ(tabStops(t.form, t.form.control(ids::keyLockOff), t.form.controlIds()), expected);
}

TEST(FormKeyboard, ArrowKeysMoveTheChoiceInsideAGroupAndRunItsRule) {
    ShownForm t(allOptions());
    QRadioButton* al2 = t.form.radio(ids::fuseBlownAl2);
    al2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(al2, Qt::Key_Down);
    EXPECT_TRUE(t.checked(ids::fuseBlownNon));
    EXPECT_EQ(QApplication::focusWidget(), t.form.control(ids::fuseBlownNon));
    // Two radios changed state, one off and one on, yet the choice is reported once.
    EXPECT_EQ(t.marks.count(), 1);
    // Tab now stops at the new choice.
    EXPECT_TRUE(t.form.control(ids::fuseBlownNon)->focusPolicy() & Qt::TabFocus);
    // If the old radio kept its Tab focus, Tab would stop twice in the same group.
    EXPECT_FALSE(al2->focusPolicy() & Qt::TabFocus);

    // The gradient lower limit's knob choice disables the field, as a click does.
    QRadioButton* numeric = t.form.radio(ids::gradientLowerNumeric);
    numeric->setFocus(Qt::TabFocusReason);
    QTest::keyClick(numeric, Qt::Key_Down);
    EXPECT_TRUE(t.checked(ids::gradientLowerVr1));
    EXPECT_FALSE(t.enabled(ids::gradientLowerEdit));
    // A knob serves one setting at a time: once the gradient lower limit uses VR1, the current
    // limiter can no longer choose it.
    EXPECT_FALSE(t.enabled(ids::currentLimiterVr1));
}

TEST(FormKeyboard, AccessibleActionsAndSpaceDoWhatAClickDoes) {
    ShownForm t(allOptions());
    // One radio below is driven by the press action instead, so a radio has to answer to both
    // names.
    const QString toggle = QAccessibleActionInterface::toggleAction();

    // A radio: the plain rule marks a choice other than the store.
    runAccessibleAction(t.form.control(ids::di2Pos), toggle);
    EXPECT_TRUE(t.checked(ids::di2Pos));
    EXPECT_EQ(t.marks.count(), 1);
    // A radio with its own rule: the limiter's knob disables the field.
    runAccessibleAction(t.form.control(ids::currentLimiterVr2),
                        QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(t.checked(ids::currentLimiterVr2));
    EXPECT_FALSE(t.enabled(ids::currentLimiterEdit));
    // The same exclusion in the other direction, from the current limiter to the gradient lower
    // limit.
    EXPECT_FALSE(t.enabled(ids::gradientLowerVr2));

    // An option box: clearing "警報出力２" moves AL2 to AL1 and disables the AL2 radios.
    runAccessibleAction(t.form.control(ids::optionAlarm2), toggle);
    EXPECT_FALSE(t.form.checkBox(ids::optionAlarm2)->isChecked());
    EXPECT_TRUE(t.checked(ids::fuseBlownAl1));
    EXPECT_FALSE(t.enabled(ids::fuseBlownAl2));
    QAccessibleInterface* box =
        QAccessible::queryAccessibleInterface(t.form.control(ids::optionAlarm2));
    // Read through the accessible interface, so that what a screen reader is told is checked along
    // with the box itself.
    EXPECT_FALSE(box->state().checked);
    EXPECT_EQ(box->text(QAccessible::Name).toStdString(), "警報出力２");

    // Space on the focused box ticks it again and re-enables them.
    QCheckBox* alarm2 = t.form.checkBox(ids::optionAlarm2);
    alarm2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(alarm2, Qt::Key_Space);
    EXPECT_TRUE(alarm2->isChecked());
    EXPECT_TRUE(t.enabled(ids::fuseBlownAl2));

    // A disabled control offers no action.
    QAccessibleInterface* disabled =
        QAccessible::queryAccessibleInterface(t.form.control(ids::fuseBlownAl2));
    // The interface was obtained while the radio was still enabled, so its list of actions has to
    // follow the current state.
    t.form.control(ids::fuseBlownAl2)->setEnabled(false);
    EXPECT_FALSE(disabled->actionInterface()->actionNames().contains(toggle));
}

TEST(SettingsDialogKeyboard, ThePlus12BoxRelabelsThePortsByItsActionAndByItsKey) {
    model::CommSettings settings;
    // Port 5 is the fifth radio, index 4. With the box ticked its label becomes 5 + 12 = COM17,
    // and without it COM05 again.
    settings.port = 5;
    SettingsDialog dialog(kav::forms::openingChoices(settings), "/nonexistent");
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    namespace s = kav::forms::setupIds;
    QWidget* plus12 = dialog.control(s::plus12);
    runAccessibleAction(plus12, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(dialog.radio(s::portRadios[4])->text().toStdString(), "COM17");
    plus12->setFocus(Qt::TabFocusReason);
    QTest::keyClick(plus12, Qt::Key_Space);
    EXPECT_EQ(dialog.radio(s::portRadios[4])->text().toStdString(), "COM05");
    // Changing the labels twice must not lose the chosen port.
    EXPECT_TRUE(dialog.radio(s::portRadios[4])->isChecked());

    // A port radio through its action, then the arrows inside the group.
    runAccessibleAction(dialog.control(s::portRadios[0]),
                        QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(dialog.radio(s::portRadios[0])->isChecked());
    dialog.radio(s::portRadios[0])->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog.radio(s::portRadios[0]), Qt::Key_Down);
    EXPECT_TRUE(dialog.radio(s::portRadios[1])->isChecked());
}

TEST(SettingsDialogKeyboard, TabVisitsEachGroupAtItsCheckedRadio) {
    model::CommSettings settings;
    // Port 3 is the third radio, index 2, so the walk starts at a radio that is not the first of
    // its group.
    settings.port = 3;
    settings.parity = 2;  // NON
    settings.timeoutMs = 100;
    settings.baudRate = 19200;
    SettingsDialog dialog(kav::forms::openingChoices(settings), "/nonexistent");
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    namespace s = kav::forms::setupIds;
    // Serves both as the ids to recognise and as the expected order, so a stop at any other
    // control gives 0 and fails. The sampling, duration and stop bit entries come from defaults,
    // as this test does not set them.
    const QList<int> all{
        s::portRadios[2], s::plus12,     s::parityNone, s::timeout100,  s::sampling10s,
        s::duration10min, s::speed19200, s::stopBits1,  s::addressEdit, s::ok,
        s::cancel};
    const std::vector<int> expected(all.begin(), all.end());
    EXPECT_EQ(tabStops(dialog, dialog.control(s::portRadios[2]), all), expected);
}

}  // namespace
}  // namespace kav::gui::forms::test

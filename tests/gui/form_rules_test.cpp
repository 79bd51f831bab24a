/*
 * Drives the parameter form the way a user does, with typed keys, focus changes, clicks and arrow
 * steps, and checks the texts, signals and accessible names that result. ReadyForm lays the form
 * out, switches it to ready and records two of its signals. Typed text passes two stages: a number
 * that is too large is corrected during typing, one that is too small only when the focus leaves
 * the field.
 */
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "form_fixture.h"
#include "forms/form_ids.h"
#include "gui/forms/up_down.h"
#include "model/catalogue.h"

namespace kav::gui::forms::test {
namespace {

using model::DeviceModel;
namespace ids = kav::forms::ids;

// The rules reach the widgets: typed keys, focus, clicks and up-down steps.
struct ReadyForm : FormUnderTest {
    // The layout comes first and the form is declared ready last, so the tests start from a form
    // that is completely filled.
    explicit ReadyForm(DeviceModel m, model::ParameterValues v = defaultValues())
        : FormUnderTest(m, v) {
        layOut();
        form.setFormReady(true);
    }
    // Member initialisers run before the constructor body, so both spies are already connected
    // during layOut and setFormReady. A signal sent there would be counted and would upset the
    // exact counts in the radio test.
    QSignalSpy marks{&form, &ParameterForm::changedAgainstStore};
    QSignalSpy titles{&form, &ParameterForm::titleUpdateRequested};
};

TEST(FormRules, TypedTextIsCorrectedAtOnceAndMarks) {
    ReadyForm t(DeviceModel::KAV40);
    NumberEdit* field = t.form.edit(ids::heaterBreakCurrentEdit);
    // Selecting the old text makes the first key replace it; otherwise the digits would be added
    // to the default number.
    field->selectAll();
    QTest::keyClicks(field, "150");
    EXPECT_EQ(t.text(ids::heaterBreakCurrentEdit), "100");
    EXPECT_GT(t.marks.count(), 0);
    EXPECT_GT(t.titles.count(), 0);
}

// Real keys into the real fields, then the focus leaves.
TEST(FormRules, TypingGivesTheNumberTyped) {
    // A small number must survive typing because it may be the start of a valid one: on the KAV30E
    // \"15\" begins with \"1\", below the minimum 10. So \"5\" stays until the focus leaves and
    // then becomes 10, while 130 is cut to 120 at once. On the KAV40 a limiter of 2 ends as
    // \"off\".
    struct Case {
        DeviceModel model;
        int edit;
        const char* keys;
        const char* whileTyping;
        const char* afterLeaving;
    } cases[] = {
        {DeviceModel::KAV40, ids::currentLimiterEdit, "25", "25", "25"},
        {DeviceModel::KAV40, ids::currentLimiterEdit, "15", "15", "15"},
        {DeviceModel::KAV40, ids::currentLimiterEdit, "2", "2", "off"},
        {DeviceModel::KAV40, ids::currentLimiterEdit, "0", "0", "off"},
        {DeviceModel::KAV40, ids::currentLimiterEdit, "130", "120", "120"},
        {DeviceModel::KAV30, ids::currentLimiterEdit, "5", "5", "5"},
        {DeviceModel::KAV30E, ids::currentLimiterEdit, "15", "15", "15"},
        {DeviceModel::KAV30E, ids::currentLimiterEdit, "5", "5", "10"},
        {DeviceModel::KAV30E, ids::scaleHighEdit, "850", "850", "850"},
        {DeviceModel::KAV30E, ids::scaleHighEdit, "7", "7", "800"},
        {DeviceModel::KAV30E, ids::scaleLowEdit, "250", "200", "200"},
        {DeviceModel::KAV40, ids::heaterBreakCurrentEdit, "150", "100", "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(model::modelName(c.model)) + " " + std::to_string(c.edit) + " " +
                     c.keys);
        model::ParameterValues v = defaultValues();
        v.currentDetectOption = 1;  // the KAV30s' limiter field is enabled
        ReadyForm t(c.model, v);
        t.form.show();
        t.form.activateWindow();
        // Focus events reach only widgets of an active window. Without one the correction on
        // leaving would not run, so the test stops here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&t.form));
        NumberEdit* field = t.form.edit(c.edit);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, c.keys);
        EXPECT_EQ(field->text().toStdString(), c.whileTyping);
        // The radio serves only as another place for the focus; leaving the field is what triggers
        // the second correction.
        t.form.control(ids::keyLockOff)->setFocus();
        EXPECT_EQ(field->text().toStdString(), c.afterLeaving);
    }
}

TEST(FormRules, CurrentLimiterOffAndTenThroughTheUpDown) {
    ReadyForm t(DeviceModel::KAV40);
    NumberEdit* field = t.form.edit(ids::currentLimiterEdit);
    UpDown* arrows = t.form.upDown(ids::currentLimiterUpDown);
    field->setText("0");
    // Sending the signal directly replaces a real focus change, so this test needs no active
    // window.
    emit field->focusLeft();
    EXPECT_EQ(t.text(ids::currentLimiterEdit), "off");
    // Stepping up from \"off\" goes straight to 10, leaving out 1 to 9. Stepping down again writes
    // \"0\", not \"off\", as the field has not been left since.
    arrows->step(1);
    EXPECT_EQ(t.text(ids::currentLimiterEdit), "10");
    arrows->step(-1);
    EXPECT_EQ(t.text(ids::currentLimiterEdit), "0");
    t.form.collectValues();
    EXPECT_EQ(t.values.currentLimiter, 0);
}

TEST(FormRules, ClickingARadioMarksOnlyAChoiceOtherThanTheStore) {
    ReadyForm t(DeviceModel::KAV40);
    // The default store already holds this choice, so clicking it is no change. The spy keeps
    // counting, and the next click must add exactly one mark although it also unchecks this radio.
    t.form.radio(ids::di2Non)->click();
    EXPECT_EQ(t.marks.count(), 0);
    t.form.radio(ids::di2Pos)->click();
    EXPECT_EQ(t.marks.count(), 1);
    EXPECT_TRUE(t.checked(ids::di2Pos));
}

TEST(FormRules, FieldsCarryTheirCaptionsAsAccessibleNames) {
    ReadyForm t(DeviceModel::KAV40);
    EXPECT_EQ(t.form.edit(ids::heaterBreakCurrentEdit)->accessibleName(),
              QString::fromUtf8("ﾋｰﾀ断線警報電流"));
    EXPECT_EQ(t.form.upDown(ids::heaterBreakCurrentUpDown)->accessibleName(),
              QString::fromUtf8("ﾋｰﾀ断線警報電流"));
    EXPECT_EQ(t.form.edit(ids::gradientLowerEdit)->accessibleName(), QString::fromUtf8("勾配下限"));
    // The slow-up caption differs on the KAV30, so the accessible name has to follow the switch.
    t.switchTo(DeviceModel::KAV30);
    EXPECT_EQ(t.form.edit(ids::slowUpEdit)->accessibleName(), QString::fromUtf8("変化率制限"));
    for (const int id : t.form.controlIds()) {
        // The casts give null for other kinds of control, which limits the check to edit fields
        // and arrows. Hidden controls are included.
        if (qobject_cast<QLineEdit*>(t.form.control(id)) ||
            qobject_cast<UpDown*>(t.form.control(id))) {
            EXPECT_FALSE(t.form.control(id)->accessibleName().isEmpty()) << id;
        }
    }
}

}  // namespace
}  // namespace kav::gui::forms::test

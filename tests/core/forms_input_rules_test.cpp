/*
 * Checks the rules that react while an engineer edits the parameter form: limits on typed numbers,
 * controls that enable or disable one another, and the modified mark. A fake set of controls
 * stands in for the window; changing a text calls the rules back, and the fixture reports clicks
 * and loss of focus itself. start must run first in a fixture test, since it fills the form and
 * makes the rules ready. Expected results depend on the model, on the stored values that a choice
 * is compared with, and on whether a text was typed or set by the program.
 */
#include <gtest/gtest.h>

#include <string>

#include "forms/form_ids.h"
#include "forms/form_mapping.h"
#include "forms/input_rules.h"
#include "model/catalogue.h"
#include "support/fake_form_controls.h"

namespace kav::forms {
namespace {

using model::DeviceModel;

// A form filled from the model's defaults the way the main window starts, then ready.
class InputRulesTest : public ::testing::Test {
protected:
    // adjust changes the stored values before they are shown, so form and store agree when the
    // test begins. rules was built earlier from the same model and values, which is how it sees
    // what is assigned here.
    void start(DeviceModel m, void (*adjust)(model::ParameterValues&) = nullptr) {
        model = m;
        model::resetToDefaults(values, model);
        if (adjust) adjust(values);
        // Wired before the form is filled, so filling already reaches the rules. typing is read at
        // the moment of each change, which lets type and put share this one callback.
        controls.onTextChanged = [this](int id) { rules.textChanged(id, typing); };
        setInitialRanges(controls);
        showValues(controls, values, model);
        applyLayoutTable(controls, values, model);
        showValues(controls, values, model);
        rules.setFormReady(true);
        // Comes last to drop marks recorded during the filling. A second start in the same test
        // needs this most, because the rules are then already ready while the values are shown.
        document = {};
    }
    // Each key in turn, as the engineer types; an empty text is the field emptied.
    void type(int editId, const std::string& text) {
        typing = true;
        if (text.empty()) controls.setText(editId, text);
        // "150" arrives as "1", "15" and "150", so a rule that interferes with a partial number
        // shows up just as it would at the keyboard.
        for (std::size_t n = 1; n <= text.size(); ++n) controls.setText(editId, text.substr(0, n));
        typing = false;
    }
    // Written by the program: showValues or an up-down step.
    void put(int editId, const std::string& text) { controls.setText(editId, text); }
    void leave(int editId) { rules.focusLeft(editId); }
    // The control changes state first and the rules hear of it afterwards, so they read the new
    // state. A check box toggles; a radio button is selected within its group, and clicking a
    // selected one leaves it selected.
    void click(int id) {
        if (controls.isChecked(id) && !isRadio(id)) {
            controls.setChecked(id, false);
        } else if (isRadio(id)) {
            checkRadio(controls, id);
        } else {
            controls.setChecked(id, true);
        }
        rules.clicked(id);
    }
    // Everything except these five option boxes counts as a radio button. A new check box has to
    // be added here, or click would try to select it as part of a radio group.
    static bool isRadio(int id) {
        return id != ids::optionCurrentDetect && id != ids::optionAnalogAuxInput &&
               id != ids::optionAlarm2 && id != ids::optionDigitalOutput &&
               id != ids::optionAnalogOutput;
    }
    std::string text(int id) const { return controls.text(id); }
    // marks is a count, so tests that care about repeated marking compare the number itself.
    bool marked() const { return document.marks > 0; }

    DeviceModel model = DeviceModel::KAV40;
    bool typing = false;
    model::ParameterValues values;
    testing::FakeFormControls controls;
    testing::RecordingFormDocument document;
    // Declared last because it is built from the members above it.
    InputRules rules{controls, values, model, document};
};

// The two expected texts are the field after the last key and the field after losing focus. They
// differ where a rule waits for the engineer to finish.
struct FieldCase {
    DeviceModel model;
    int edit;
    const char* typed;  // key by key
    const char* whileTyping;
    const char* afterLeaving;
};

class FieldChangeRule : public InputRulesTest, public ::testing::WithParamInterface<FieldCase> {};

// Above the limit is capped at once; below it only on leaving, so that every number in range can
// be typed digit by digit.
TEST_P(FieldChangeRule, TypedKeysThenLeaving) {
    const FieldCase& c = GetParam();
    start(c.model);
    type(c.edit, c.typed);
    EXPECT_EQ(text(c.edit), c.whileTyping);
    leave(c.edit);
    EXPECT_EQ(text(c.edit), c.afterLeaving);
}

// On the KAV30E the upper scale runs from 800 to 1000: "700" stays while typed and becomes 800 on
// leaving, while "1200" is cut to 1000 at once. The KAV40 leaves an emptied upper scale empty. The
// "-5" case does not wait for leaving: it turns to 0 while still being typed.
INSTANTIATE_TEST_SUITE_P(
    PerModel, FieldChangeRule,
    ::testing::Values(
        FieldCase{DeviceModel::KAV40, ids::heaterBreakCurrentEdit, "150", "100", "100"},
        FieldCase{DeviceModel::KAV40, ids::heaterBreakCurrentEdit, "", "", "0"},
        FieldCase{DeviceModel::KAV40, ids::slowUpEdit, "1000", "999", "999"},
        FieldCase{DeviceModel::KAV40, ids::slowDownEdit, "-5", "0", "0"},
        FieldCase{DeviceModel::KAV40, ids::startupLimiterEdit, "1001", "1000", "1000"},
        FieldCase{DeviceModel::KAV40, ids::startupTimeEdit, "99999", "999", "999"},
        FieldCase{DeviceModel::KAV40, ids::scaleLowEdit, "300", "300", "300"},
        FieldCase{DeviceModel::KAV30E, ids::scaleLowEdit, "300", "200", "200"},
        FieldCase{DeviceModel::KAV30E, ids::scaleHighEdit, "850", "850", "850"},
        FieldCase{DeviceModel::KAV30E, ids::scaleHighEdit, "700", "700", "800"},
        FieldCase{DeviceModel::KAV30E, ids::scaleHighEdit, "", "", "800"},
        FieldCase{DeviceModel::KAV30E, ids::scaleHighEdit, "1200", "1000", "1000"},
        FieldCase{DeviceModel::KAV40, ids::scaleHighEdit, "", "", ""},
        FieldCase{DeviceModel::KAV30, ids::scaleHighEdit, "1200", "1000", "1000"},
        // A number longer than the limits allow is still the upper limit.
        FieldCase{DeviceModel::KAV40, ids::heaterBreakCurrentEdit, "99999999999999999999", "100",
                  "100"}));

// With typing false there is no further digit to wait for, so the lower limit applies immediately.
TEST_F(InputRulesTest, ANumberBelowTheLimitPutByTheProgramIsReplacedAtOnce) {
    start(DeviceModel::KAV30E);
    put(ids::scaleHighEdit, "700");  // a stored value, or a step down from 800
    EXPECT_EQ(text(ids::scaleHighEdit), "800");
    EXPECT_TRUE(marked());
}

TEST_F(InputRulesTest, AFieldMarksAgainstTheNumberAsTyped) {
    // The stored value equals the cap on purpose. The typed 1, 15 and 150 all differ from 100, so
    // the mark appears although the field ends up showing the stored number.
    start(DeviceModel::KAV40, [](model::ParameterValues& v) { v.heaterBreakCurrent = 100; });
    type(ids::heaterBreakCurrentEdit, "150");
    EXPECT_EQ(text(ids::heaterBreakCurrentEdit), "100");
    EXPECT_TRUE(marked());
    EXPECT_GT(document.titles, 0);
}

TEST_F(InputRulesTest, TypingTheStoredNumberMarksNothing) {
    start(DeviceModel::KAV40);
    // Moves the field away from the stored number first, so that putting it back is a real change
    // of text. The comparison is with the store, not with the previous text.
    type(ids::slowUpEdit, "5");
    document = {};
    put(ids::slowUpEdit, std::to_string(values.slowUpTime));  // pasted whole
    EXPECT_FALSE(marked());
}

// Neither text changes nor loss of focus may do anything before the form is ready. On a ready
// KAV30E form with a numeric limiter, the 5 would become 10 on leaving.
TEST_F(InputRulesTest, ChangeRulesWaitForTheFormToBeReady) {
    start(DeviceModel::KAV30E);
    rules.setFormReady(false);
    type(ids::scaleHighEdit, "");
    type(ids::currentLimiterEdit, "5");
    leave(ids::currentLimiterEdit);
    EXPECT_EQ(text(ids::scaleHighEdit), "");
    EXPECT_EQ(text(ids::currentLimiterEdit), "5");
    EXPECT_EQ(document.marks + document.titles, 0);
}

TEST_F(InputRulesTest, EmptyHeaterBreakCurrentBecomesZeroOnLeaving) {
    start(DeviceModel::KAV40);
    type(ids::heaterBreakCurrentEdit, "");
    EXPECT_EQ(text(ids::heaterBreakCurrentEdit), "");
    leave(ids::heaterBreakCurrentEdit);
    EXPECT_EQ(text(ids::heaterBreakCurrentEdit), "0");
}

// collected is the number that reaches the store after leaving the field; the text "off" is
// collected as 0.
struct LimiterCase {
    DeviceModel model;
    const char* typed;
    const char* whileTyping;
    const char* afterLeaving;
    int collected;
};

class CurrentLimiterRule : public InputRulesTest,
                           public ::testing::WithParamInterface<LimiterCase> {};

TEST_P(CurrentLimiterRule, TypingAndLeaving) {
    const LimiterCase& c = GetParam();
    // 100 makes the limiter numeric, without which its rules do nothing, and current detection is
    // switched on because the limiter's controls depend on it.
    start(c.model, [](model::ParameterValues& v) {
        v.currentLimiter = 100;
        v.currentDetectOption = 1;
    });
    type(ids::currentLimiterEdit, c.typed);
    EXPECT_EQ(text(ids::currentLimiterEdit), c.whileTyping);
    leave(ids::currentLimiterEdit);
    EXPECT_EQ(text(ids::currentLimiterEdit), c.afterLeaving);
    collectValues(controls, values, model);
    EXPECT_EQ(values.currentLimiter, c.collected);
}

// The lowest numeric setting is 10 on the KAV40 and KAV30E, but a 5 that is left behind becomes
// off on the first and 10 on the second. The KAV30 keeps 5, and shows 0 as "0" rather than "off".
// Above 120 the cap applies while typing.
INSTANTIATE_TEST_SUITE_P(
    PerModel, CurrentLimiterRule,
    ::testing::Values(LimiterCase{DeviceModel::KAV40, "0", "0", "off", 0},
                      LimiterCase{DeviceModel::KAV30E, "0", "0", "10", 10},
                      LimiterCase{DeviceModel::KAV30, "0", "0", "0", 0},
                      // Every two-digit number can be typed: its first digit waits for the next.
                      LimiterCase{DeviceModel::KAV40, "25", "25", "25", 25},
                      LimiterCase{DeviceModel::KAV40, "15", "15", "15", 15},
                      LimiterCase{DeviceModel::KAV30E, "15", "15", "15", 15},
                      LimiterCase{DeviceModel::KAV30, "25", "25", "25", 25},
                      LimiterCase{DeviceModel::KAV40, "105", "105", "105", 105},
                      // Left below the lowest setting: off, or 10 on the KAV30E.
                      LimiterCase{DeviceModel::KAV40, "5", "5", "off", 0},
                      LimiterCase{DeviceModel::KAV30E, "5", "5", "10", 10},
                      LimiterCase{DeviceModel::KAV30, "5", "5", "5", 5},
                      LimiterCase{DeviceModel::KAV30, "-5", "-5", "off", 0},
                      LimiterCase{DeviceModel::KAV40, "-5", "-5", "off", 0},
                      LimiterCase{DeviceModel::KAV40, "150", "120", "120", 120},
                      LimiterCase{DeviceModel::KAV40, "abc", "abc", "off", 0},
                      LimiterCase{DeviceModel::KAV30E, "abc", "abc", "10", 10},
                      LimiterCase{DeviceModel::KAV40, "60", "60", "60", 60}));

TEST_F(InputRulesTest, CurrentLimiterComparesAbove120WithTheNumberTyped) {
    start(DeviceModel::KAV40, [](model::ParameterValues& v) { v.currentLimiter = 120; });
    type(ids::currentLimiterEdit, "150");
    EXPECT_TRUE(marked());
}

TEST_F(InputRulesTest, CurrentLimiterRulesIdleUnlessNumericIsChecked) {
    // A negative stored limiter stands for a knob, so the numeric choice is not selected and the 5
    // is neither corrected nor marked.
    start(DeviceModel::KAV40, [](model::ParameterValues& v) { v.currentLimiter = -1; });
    type(ids::currentLimiterEdit, "5");
    leave(ids::currentLimiterEdit);
    EXPECT_EQ(text(ids::currentLimiterEdit), "5");
    EXPECT_EQ(document.marks + document.titles, 0);
}

struct StepCase {
    int shown;
    int delta;
    int step;
    bool positionToZero;
};

// Nothing between off (0) and 10 can be reached by stepping. Up from 0 gives +10, down from 10
// gives -10, and a typed 5 moves by 5 to either end. From 10 upwards the step is 1 again.
// positionToZero is set when the shown number is 0.
TEST(CurrentLimiterStep, OffAndTenAreOneStepApart) {
    const StepCase cases[] = {{0, 1, 10, true},   {0, -1, -10, true}, {10, -1, -10, false},
                              {10, 1, 1, false},  {5, 1, 5, false},   {5, -1, -5, false},
                              {60, -1, -1, false}};
    for (const StepCase& c : cases) {
        const LimiterStep step = currentLimiterStep(c.shown, c.delta);
        EXPECT_EQ(step.delta, c.step) << c.shown << " " << c.delta;
        EXPECT_EQ(step.positionToZero, c.positionToZero) << c.shown << " " << c.delta;
    }
}

TEST_F(InputRulesTest, StepFilterLeavesTheKav30AndOtherUpDownsAlone) {
    start(DeviceModel::KAV30);
    EXPECT_EQ(rules.stepRequested(ids::currentLimiterUpDown, 1), 1);
    start(DeviceModel::KAV40);
    // "off" has to count as 0: the requested step of 1 becomes 10 and the up-down position is set
    // to 0. Asking for a step must not mark the document by itself, hence the reset of document
    // after this text change.
    controls.setText(ids::currentLimiterEdit, "off");
    document = {};
    EXPECT_EQ(rules.stepRequested(ids::slowUpUpDown, 1), 1);
    EXPECT_EQ(rules.stepRequested(ids::currentLimiterUpDown, 1), 10);
    EXPECT_EQ(controls.position(ids::currentLimiterUpDown), 0);
    EXPECT_EQ(document.marks + document.titles, 0);
}

// The lower setting may reach at most the upper one minus 1. With 500 above, 600 becomes 499. An
// upper 0 is raised to 1, which pulls the lower setting to 0 and its range to 0..0; an upper 5000
// is cut to 1000 and widens the range to 0..999.
TEST_F(InputRulesTest, GradientLowerStaysBelowTheUpperSetting) {
    start(DeviceModel::KAV40, [](model::ParameterValues& v) {
        v.gradientUpperLimit = 500;
        v.gradientLowerLimit = 0;
    });
    type(ids::gradientLowerEdit, "600");
    leave(ids::gradientLowerEdit);
    EXPECT_EQ(text(ids::gradientLowerEdit), "499");
    EXPECT_TRUE(marked());

    type(ids::gradientUpperEdit, "0");
    leave(ids::gradientUpperEdit);
    EXPECT_EQ(text(ids::gradientUpperEdit), "1");
    EXPECT_EQ(text(ids::gradientLowerEdit), "0");
    EXPECT_EQ(controls.range(ids::gradientLowerUpDown), std::make_pair(0, 0));

    type(ids::gradientUpperEdit, "5000");
    leave(ids::gradientUpperEdit);
    EXPECT_EQ(text(ids::gradientUpperEdit), "1000");
    EXPECT_EQ(controls.range(ids::gradientLowerUpDown), std::make_pair(0, 999));
}

TEST_F(InputRulesTest, LeavingTheUpperSettingMarksOnlyAChange) {
    start(DeviceModel::KAV40, [](model::ParameterValues& v) { v.gradientUpperLimit = 500; });
    // Leaving without an edit runs the rule on an unchanged 500, which must neither mark nor touch
    // the title.
    leave(ids::gradientUpperEdit);
    EXPECT_EQ(document.marks + document.titles, 0);
    type(ids::gradientUpperEdit, "400");
    EXPECT_FALSE(marked());  // no rule while typing
    leave(ids::gradientUpperEdit);
    EXPECT_TRUE(marked());
}

// A knob serves one setting at a time: giving VR1 to the lower gradient disables it for the upper
// gradient and the current limiter. Returning to the numeric choice frees it for both.
TEST_F(InputRulesTest, GradientLowerRadiosShareTheKnobs) {
    start(DeviceModel::KAV40);
    click(ids::gradientLowerVr1);
    EXPECT_FALSE(controls.enabled(ids::gradientLowerEdit));
    EXPECT_FALSE(controls.enabled(ids::gradientUpperVr1));
    EXPECT_FALSE(controls.enabled(ids::currentLimiterVr1));
    EXPECT_TRUE(marked());

    document = {};
    click(ids::gradientLowerNumeric);
    EXPECT_TRUE(controls.enabled(ids::gradientLowerEdit));
    EXPECT_TRUE(controls.enabled(ids::gradientUpperVr1));
    EXPECT_TRUE(controls.enabled(ids::currentLimiterVr1));
    EXPECT_FALSE(marked());  // the store holds a number
}

TEST_F(InputRulesTest, NumericGradientLowerIsPulledBelowTheUpperSetting) {
    // The lower setting starts on a knob, so its edit field is disabled and no limit has been
    // applied to it. Choosing numeric must apply the limit then: 800 becomes 300 - 1 = 299.
    start(DeviceModel::KAV40, [](model::ParameterValues& v) {
        v.gradientLowerLimit = -2;
        v.gradientUpperLimit = 300;
    });
    type(ids::gradientLowerEdit, "800");  // typed while disabled, as a paste could
    click(ids::gradientLowerNumeric);
    EXPECT_EQ(text(ids::gradientLowerEdit), "299");
    EXPECT_EQ(controls.range(ids::gradientLowerUpDown), std::make_pair(0, 299));
    EXPECT_TRUE(marked());
}

// The exclusion works in both directions. An active DI1 choice disables VR3 for the limiter, and
// choosing VR3 disables both active DI1 choices. Setting DI1 to Non releases the terminal.
TEST_F(InputRulesTest, Di1AndVr3ShareATerminalOnTheKav40) {
    start(DeviceModel::KAV40);
    click(ids::di1Pos);
    EXPECT_FALSE(controls.enabled(ids::currentLimiterVr3));
    click(ids::di1Non);
    EXPECT_TRUE(controls.enabled(ids::currentLimiterVr3));
    click(ids::currentLimiterVr3);
    EXPECT_FALSE(controls.enabled(ids::di1Pos));
    EXPECT_FALSE(controls.enabled(ids::di1Inv));
    EXPECT_FALSE(controls.enabled(ids::currentLimiterEdit));
}

TEST_F(InputRulesTest, CurrentLimiterRadiosMarkAgainstTheKnobStored) {
    // -2 is the stored form of VR2, so clicking that knob matches the store and marks nothing.
    start(DeviceModel::KAV40, [](model::ParameterValues& v) { v.currentLimiter = -2; });
    click(ids::currentLimiterVr2);
    EXPECT_FALSE(marked());
    click(ids::currentLimiterNumeric);
    EXPECT_TRUE(controls.enabled(ids::currentLimiterEdit));
    EXPECT_TRUE(marked());
}

// The stored 1 means Non for the power fault on the KAV30 but not on the KAV40, while for the
// blown fuse it is not Non even on the KAV30. For the key lock, a stored 5 counts as on just as 1
// would, and 0 does not.
TEST(PlainRadioMeaning, ModelCodingAndKeyLock) {
    model::ParameterValues v;
    v.powerFaultAlarm = 1;
    v.fuseBlownAlarm = 1;
    v.keyLock = 5;
    EXPECT_FALSE(plainRadioDiffers(ids::powerFaultNon, v, DeviceModel::KAV30));
    EXPECT_TRUE(plainRadioDiffers(ids::powerFaultNon, v, DeviceModel::KAV40));
    EXPECT_TRUE(plainRadioDiffers(ids::fuseBlownNon, v, DeviceModel::KAV30));  // not model-coded
    EXPECT_FALSE(plainRadioDiffers(ids::keyLockOn, v, DeviceModel::KAV40));
    EXPECT_TRUE(plainRadioDiffers(ids::keyLockOff, v, DeviceModel::KAV40));
    v.keyLock = 0;
    EXPECT_TRUE(plainRadioDiffers(ids::keyLockOn, v, DeviceModel::KAV40));
    v.controlInputRange = 4;
    EXPECT_FALSE(plainRadioDiffers(ids::controlInput0to10V, v, DeviceModel::KAV40));
    EXPECT_TRUE(plainRadioDiffers(ids::controlInput1to5V, v, DeviceModel::KAV40));
}

TEST_F(InputRulesTest, ClickingBackToTheStoredRadioLeavesTheMark) {
    start(DeviceModel::KAV40);
    click(ids::do1Non);
    EXPECT_FALSE(marked());
    click(ids::do1Exe);
    // Returning to the stored choice adds no second mark and does not take back the first, so the
    // count stays at 1.
    click(ids::do1Non);
    EXPECT_EQ(document.marks, 1);  // rules never clear the mark
}

// Switching between voltage and current also selects a range of the new kind and disables the
// ranges of the other, so the selected range is not left on a disabled button. The contact choice
// stays available. Clicking the kind already selected must do nothing, or it would mark the
// document without a change.
TEST_F(InputRulesTest, CurrentVoltageSwitch) {
    start(DeviceModel::KAV40, [](model::ParameterValues& v) { v.controlInputRange = 0; });
    click(ids::controlInputVoltage);
    EXPECT_TRUE(controls.isChecked(ids::controlInput0to10V));
    EXPECT_FALSE(controls.isChecked(ids::controlInput4to20mA));
    EXPECT_FALSE(controls.enabled(ids::controlInput4to20mA));
    EXPECT_FALSE(controls.enabled(ids::controlInput0to20mA));
    EXPECT_TRUE(controls.enabled(ids::controlInputContact));
    EXPECT_EQ(document.marks, 1);

    document = {};
    click(ids::controlInputVoltage);
    EXPECT_EQ(document.marks + document.titles, 0);

    click(ids::controlInputCurrent);
    EXPECT_TRUE(controls.isChecked(ids::controlInput4to20mA));
    EXPECT_TRUE(controls.enabled(ids::controlInput0to20mA));
    EXPECT_FALSE(controls.isChecked(ids::controlInput0to10V));
    EXPECT_FALSE(controls.enabled(ids::controlInput0to10V));
    EXPECT_EQ(document.marks, 1);
}

TEST_F(InputRulesTest, OptionBoxesEnableTheirControlsAndAlwaysMark) {
    // 15 has the four lowest bits set, so the four boxes below start checked; the first click
    // clears each one and the second restores it. Current detection is stored in a field of its
    // own and is left out of this loop.
    start(DeviceModel::KAV40, [](model::ParameterValues& v) { v.optionFlags = 15; });
    for (const int box : {ids::optionAnalogAuxInput, ids::optionDigitalOutput,
                          ids::optionAnalogOutput, ids::optionAlarm2}) {
        document = {};
        click(box);
        for (const int id : controlsFollowing(box)) EXPECT_FALSE(controls.enabled(id)) << id;
        EXPECT_EQ(document.marks, 1);
        click(box);
        for (const int id : controlsFollowing(box)) EXPECT_TRUE(controls.enabled(id)) << id;
    }
    EXPECT_EQ(controlsFollowing(ids::optionAnalogOutput).size(), 12u);
    EXPECT_EQ(controlsFollowing(ids::optionCurrentDetect).size(), 22u);
}

// With the second alarm output gone, choices that pointed to it would be left on disabled buttons,
// so the blown fuse and heater break move to AL1. The temperature fault ends on Non, so not every
// alarm is sent to AL1.
TEST_F(InputRulesTest, ClearingAlarm2MovesItsChoicesToAl1) {
    start(DeviceModel::KAV40, [](model::ParameterValues& v) {
        v.optionFlags = 2;
        v.fuseBlownAlarm = 1;
        v.heaterBreakAlarm = 1;
        v.temperatureFaultAlarm = 2;
    });
    click(ids::optionAlarm2);
    EXPECT_TRUE(controls.isChecked(ids::fuseBlownAl1));
    EXPECT_FALSE(controls.isChecked(ids::fuseBlownAl2));
    EXPECT_FALSE(controls.enabled(ids::fuseBlownAl2));
    EXPECT_TRUE(controls.isChecked(ids::heaterBreakAl1));
    EXPECT_TRUE(controls.isChecked(ids::temperatureFaultNon));
}

TEST_F(InputRulesTest, CurrentDetectionEnablesTheLimiterWhateverTheChoice) {
    // The limiter is stored as a knob choice, which by itself keeps the edit field disabled.
    // Switching current detection on enables the edit field along with the knobs regardless of
    // that choice.
    start(DeviceModel::KAV30, [](model::ParameterValues& v) {
        v.currentDetectOption = 0;
        v.currentLimiter = -1;
    });
    EXPECT_FALSE(controls.enabled(ids::currentLimiterEdit));
    click(ids::optionCurrentDetect);
    EXPECT_TRUE(controls.enabled(ids::currentLimiterEdit));
    EXPECT_TRUE(controls.enabled(ids::currentLimiterVr1));
}

}  // namespace
}  // namespace kav::forms

/*
 * Checks the way of the parameter values into the form and back: a stored set is shown by layOut
 * or showValues, and collectValues writes what the controls hold into the fixture's values. The
 * round trips compare whole sets of values, including codes that no radio stands for. Further
 * tests look at each half alone, with the checks and texts after showing and the numbers after
 * collecting. The last group covers the knobs VR1 to VR3, where a radio in use disables the others
 * that share its knob.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <algorithm>
#include <functional>

#include "form_fixture.h"

namespace kav::gui::forms::test {
namespace {

using model::DeviceModel;
using model::ParameterValues;

// A store shown and collected again: what comes back is the store with `expect` applied.
struct RoundTrip {
    const char* name;
    DeviceModel model;
    // Applied to the default values, so a case lists only the fields it changes.
    std::function<void(ParameterValues&)> store;
    // Applied to a copy of the stored values, so it names only the fields that come back
    // different; with `unchanged` the trip must lose nothing.
    std::function<void(ParameterValues&)> expect;
};

void roundTripCase(const RoundTrip& c) {
    SCOPED_TRACE(c.name);
    ParameterValues in = defaultValues();
    c.store(in);
    // The copy has to follow store and precede expect, otherwise the expectation would miss the
    // case's own input.
    ParameterValues expected = in;
    c.expect(expected);
    FormUnderTest t(c.model, in);
    t.layOut();
    t.form.collectValues();
    // Compares all values at once, so a field that changes without being listed in the case fails
    // too.
    EXPECT_EQ(t.values, expected);
}

const auto unchanged = [](ParameterValues&) {};

// Every field away from its default, each at a value some radio stands for.
void everyChoiceSet(ParameterValues& v) {
    v.keyLock = 1;
    v.fuseBlownAlarm = 1;
    v.powerFaultAlarm = 2;
    v.currentFaultAlarm = 0;
    v.hardwareFaultAlarm = 1;
    v.temperatureFaultAlarm = 2;
    v.heaterBreakAlarm = 1;
    v.do1Function = 3;
    v.do2Function = 2;
    v.gradientLowerLimit = 250;
    // The selection and the number of the upper limit are separate fields: VR2 is chosen here, yet
    // the 800 must still come back. The lower limit and the current limiter keep number and knob
    // code in one field.
    v.gradientUpperSelect = -2;
    v.gradientUpperLimit = 800;
    v.slowUpTime = 55;
    v.slowDownTime = 66;
    // VR3, while DI-1 is in use as well two lines below. The two exclude each other and disable
    // each other's radios, but collecting still has to return both.
    v.currentLimiter = -3;
    v.heaterBreakCurrent = 40;
    v.di1ManualMode = 2;
    v.di2ExeMode = 1;
    v.di3StartupLimit = 1;
    v.startupLimiter = 350;
    v.startupLimiterTime = 77;
    v.analogInputMode = 1;
    v.analogOutputMode = 1;
    v.scaleLow = 100;
    v.scaleHigh = 900;
    v.controlInputRange = 7;
    v.powerDipFunction = 0;
    // 9 = 8 + 1, so 2 and 4 are missing and the KAV40 disables the AL2 radios and the digital
    // outputs. The alarm and output choices set above must survive that.
    v.optionFlags = 9;
    v.currentDetectOption = 1;
}

TEST(FormRoundTrip, Kav40) {
    const RoundTrip cases[] = {
        {"defaults", DeviceModel::KAV40, unchanged, unchanged},
        {"every choice", DeviceModel::KAV40, everyChoiceSet, unchanged},
        {"VR choices", DeviceModel::KAV40,
         [](ParameterValues& v) {
             // Lower limit and upper selection both sit on VR1, which disables the radios of that
             // knob; their checks are collected all the same.
             v.gradientLowerLimit = -1;
             v.gradientUpperSelect = -1;
             v.currentLimiter = -2;
             v.controlInputRange = 3;
         },
         unchanged},
        {"values no radio stands for", DeviceModel::KAV40,
         [](ParameterValues& v) {
             // Codes outside the known ones. Where a field has a fallback, collecting replaces the
             // code by it, so these values do not survive a trip through the form.
             v.keyLock = 5;
             v.fuseBlownAlarm = 7;
             v.powerFaultAlarm = -1;
             v.temperatureFaultAlarm = 3;
             v.do1Function = 9;
             v.do2Function = -1;
             v.di1ManualMode = -5;
             v.di2ExeMode = 3;
             v.di3StartupLimit = 4;
             v.analogInputMode = 3;
             v.analogOutputMode = -1;
             v.gradientUpperSelect = 5;
             v.powerDipFunction = 2;
             v.controlInputRange = 9;
             v.currentDetectOption = 5;
             v.optionFlags = 0x1F;
         },
         [](ParameterValues& v) {
             v.keyLock = 0;  // "OFF" stands for everything but 1
             v.fuseBlownAlarm = 2;
             v.powerFaultAlarm = 2;
             v.temperatureFaultAlarm = 2;
             v.do1Function = 3;
             v.do2Function = 3;
             v.di1ManualMode = 2;
             v.di2ExeMode = 2;
             v.di3StartupLimit = 1;  // no radio shown: "otherwise"
             v.analogInputMode = 1;
             v.analogOutputMode = 1;
             // 5 is no knob code, so the selection falls back to 0, the plain number.
             v.gradientUpperSelect = 0;
             v.powerDipFunction = 1;  // no radio shown: "otherwise"
             // controlInputRange stays 9: no type radio checked leaves the field alone
             v.currentDetectOption = 1;
             // 0x1F is 16 + 8 + 4 + 2 + 1. The 16 is dropped and the lower four bits come back,
             // which gives 0x0F.
             v.optionFlags = 0x0F;
         }},
        {"numbers outside every range come back as they were", DeviceModel::KAV40,
         [](ParameterValues& v) {
             // Showing and collecting must not apply the limits that typing does. -3 is no knob
             // code for the lower limit, which knows only -1 and -2, so it returns as a number; so
             // does the limiter's -7. 32767 and -32768 are the ends of the signed 16-bit range.
             v.gradientLowerLimit = -3;
             v.currentLimiter = -7;
             v.heaterBreakCurrent = -20;
             v.slowUpTime = 32767;
             v.scaleLow = -32768;
         },
         unchanged},
        {"current limiter without radio", DeviceModel::KAV40,
         [](ParameterValues& v) { v.currentLimiter = -4; }, unchanged},
    };
    for (const RoundTrip& c : cases) roundTripCase(c);
}

TEST(FormRoundTrip, Kav30) {
    const RoundTrip cases[] = {
        {"defaults", DeviceModel::KAV30, unchanged, unchanged},
        {"every choice", DeviceModel::KAV30, everyChoiceSet,
         [](ParameterValues& v) {
             v.powerFaultAlarm = 1;  // 2 is shown as "non", which is 1 here
         }},
        {"alarm coding of the smaller model", DeviceModel::KAV30,
         [](ParameterValues& v) {
             // On the KAV30 the model-coded alarms use 1 for \"non\". The stored 2 and -3 both end
             // there and come back as 1, while the power fault's 1 and the current fault's 0
             // return as they were.
             v.fuseBlownAlarm = 1;  // not model coded: "AL2"
             v.powerFaultAlarm = 1;
             v.currentFaultAlarm = 0;
             v.hardwareFaultAlarm = 2;
             v.temperatureFaultAlarm = 1;  // not model coded
             v.heaterBreakAlarm = -3;
         },
         [](ParameterValues& v) {
             v.hardwareFaultAlarm = 1;
             v.heaterBreakAlarm = 1;
         }},
        {"limiter number without current detection", DeviceModel::KAV30,
         [](ParameterValues& v) {
             // Without current detection the KAV30 disables the limiter field, but its number must
             // still be collected.
             v.currentLimiter = 50;
             v.currentDetectOption = 0;
             v.controlInputRange = 6;
         },
         unchanged},
        {"VR2 for both gradient limit and limiter", DeviceModel::KAV30,
         [](ParameterValues& v) {
             // Both use VR2, so its radios end up disabled; neither choice may be dropped or moved
             // to a number because of that.
             v.gradientLowerLimit = -2;
             v.currentLimiter = -2;
         },
         unchanged},
    };
    for (const RoundTrip& c : cases) roundTripCase(c);
}

TEST(FormRoundTrip, Kav30E) {
    const RoundTrip cases[] = {
        {"defaults", DeviceModel::KAV30E, unchanged, unchanged},
        {"every choice", DeviceModel::KAV30E, everyChoiceSet,
         [](ParameterValues& v) { v.powerFaultAlarm = 1; }},
        {"scaling below the KAV30E limits is collected as shown", DeviceModel::KAV30E,
         [](ParameterValues& v) {
             // Typing would correct these three on the KAV30E: the low scale to at most 200, the
             // high scale to at least 800, the limiter to at least 10. Values from the store are
             // shown and collected untouched.
             v.scaleLow = 300;
             v.scaleHigh = 500;
             v.currentLimiter = 5;
         },
         unchanged},
        {"model codes beyond 2 lay out and collect as KAV30E", static_cast<DeviceModel>(7),
         [](ParameterValues& v) { v.currentFaultAlarm = 2; },
         [](ParameterValues& v) { v.currentFaultAlarm = 1; }},
    };
    // The last row's model code 7 has to follow the smaller models' alarm coding: a current fault
    // alarm of 2 is shown as \"non\" and collected as 1, where the KAV40 would keep 2.
    for (const RoundTrip& c : cases) roundTripCase(c);
}

TEST(FormShowValues, CurrentLimiterAndGradientLowerLimit) {
    struct Case {
        DeviceModel model;
        std::int16_t currentLimiter;
        std::uint16_t currentDetect;
        std::int16_t gradientLower;
        int limiterRadio;  // 0: none checked
        // With a knob code or -4 the field shows \"100\" instead of the code, so a negative code
        // never appears as a limiter number in these rows.
        const char* limiterText;
        // On the KAV30 and KAV30E the numeric radio is not enough: a limiter of 50 is editable
        // with current detection 1 but not with 0. On the KAV40 a limiter of 5 is editable with 0
        // as well.
        bool limiterEditEnabled;
        int gradientRadio;
        // Knob codes -1 and -2 are shown as \"0\", but -3 counts as a number and appears as \"-3\"
        // with the numeric radio checked.
        const char* gradientText;
        bool gradientEditEnabled;
    } cases[] = {
        {DeviceModel::KAV40, -4, 0, 0, 0, "100", false, kav::forms::ids::gradientLowerNumeric, "0",
         true},
        {DeviceModel::KAV40, -3, 0, -1, kav::forms::ids::currentLimiterVr3, "100", false,
         kav::forms::ids::gradientLowerVr1, "0", false},
        {DeviceModel::KAV40, 5, 0, -2, kav::forms::ids::currentLimiterNumeric, "5", true,
         kav::forms::ids::gradientLowerVr2, "0", false},
        {DeviceModel::KAV30, 50, 0, 999, kav::forms::ids::currentLimiterNumeric, "50", false,
         kav::forms::ids::gradientLowerNumeric, "999", true},
        {DeviceModel::KAV30, 50, 1, -3, kav::forms::ids::currentLimiterNumeric, "50", true,
         kav::forms::ids::gradientLowerNumeric, "-3", true},
        {DeviceModel::KAV30E, -1, 1, 0, kav::forms::ids::currentLimiterVr1, "100", false,
         kav::forms::ids::gradientLowerNumeric, "0", true},
    };
    for (const Case& c : cases) {
        // These cases have no name, so the message is built from their inputs.
        SCOPED_TRACE(testing::Message() << "model " << static_cast<int>(c.model) << " limiter "
                                        << c.currentLimiter << " gradient " << c.gradientLower);
        ParameterValues v = defaultValues();
        v.currentLimiter = c.currentLimiter;
        v.currentDetectOption = c.currentDetect;
        v.gradientLowerLimit = c.gradientLower;
        FormUnderTest t(c.model, v);
        t.layOut();
        for (const int id :
             {kav::forms::ids::currentLimiterNumeric, kav::forms::ids::currentLimiterVr1,
              kav::forms::ids::currentLimiterVr2, kav::forms::ids::currentLimiterVr3}) {
            // A limiterRadio of 0 equals none of the four ids, so in that case all four must be
            // unchecked.
            EXPECT_EQ(t.checked(id), id == c.limiterRadio) << id;
        }
        EXPECT_EQ(t.text(kav::forms::ids::currentLimiterEdit), c.limiterText);
        EXPECT_EQ(t.enabled(kav::forms::ids::currentLimiterEdit), c.limiterEditEnabled);
        for (const int id :
             {kav::forms::ids::gradientLowerNumeric, kav::forms::ids::gradientLowerVr1,
              kav::forms::ids::gradientLowerVr2}) {
            EXPECT_EQ(t.checked(id), id == c.gradientRadio) << id;
        }
        EXPECT_EQ(t.text(kav::forms::ids::gradientLowerEdit), c.gradientText);
        EXPECT_EQ(t.enabled(kav::forms::ids::gradientLowerEdit), c.gradientEditEnabled);
    }
}

TEST(FormShowValues, ControlInputTypeAndCurrentVoltagePair) {
    struct Case {
        std::int16_t range;
        int typeRadio;  // 0: none
        // Unknown ranges still get a side: 8 checks voltage and -1 checks current, although
        // neither checks a type radio.
        int pairRadio;
    } cases[] = {
        {0, kav::forms::ids::controlInput4to20mA, kav::forms::ids::controlInputCurrent},
        {1, kav::forms::ids::controlInput0to20mA, kav::forms::ids::controlInputCurrent},
        {3, kav::forms::ids::controlInput1to5V, kav::forms::ids::controlInputVoltage},
        {7, kav::forms::ids::controlInputVoltagePulse, kav::forms::ids::controlInputVoltage},
        {8, 0, kav::forms::ids::controlInputVoltage},
        {-1, 0, kav::forms::ids::controlInputCurrent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        ParameterValues v = defaultValues();
        v.controlInputRange = c.range;
        FormUnderTest t(DeviceModel::KAV40, v);
        t.layOut();
        // Counts through the ids, so the type radios must keep consecutive numbers between these
        // two ends.
        for (int id = kav::forms::ids::controlInput4to20mA;
             id <= kav::forms::ids::controlInputVoltagePulse; ++id) {
            EXPECT_EQ(t.checked(id), id == c.typeRadio) << id;
        }
        EXPECT_TRUE(t.checked(c.pairRadio));
        // Asks the button group as well, which proves that the radio is registered there under its
        // own control id.
        EXPECT_EQ(t.form.radioGroup(c.pairRadio)->checkedId(), c.pairRadio);
    }
}

TEST(FormShowValues, ShowingAgainReplacesEveryCheckOfTheGroup) {
    // The first showing checks a radio in each of the three groups, so the second one has
    // something to clear.
    ParameterValues v = defaultValues();
    v.di3StartupLimit = 1;
    v.powerDipFunction = 0;
    v.currentLimiter = -1;
    FormUnderTest t(DeviceModel::KAV40, v);
    t.layOut();
    t.values.di3StartupLimit = 2;
    t.values.powerDipFunction = 3;
    t.values.currentLimiter = -4;
    // The new codes 2, 3 and -4 have no radio, so the groups must end with nothing checked. An
    // exclusive Qt button group ignores setChecked(false) on its checked button, so simply
    // unchecking the old radio would leave it on.
    t.form.showValues();
    for (const int id :
         {kav::forms::ids::di3Non, kav::forms::ids::di3Pos, kav::forms::ids::powerDipOff,
          kav::forms::ids::powerDipOn, kav::forms::ids::currentLimiterNumeric,
          kav::forms::ids::currentLimiterVr1}) {
        EXPECT_FALSE(t.checked(id)) << id;
    }
}

// Controls set the way a user leaves them, then collected.
TEST(FormCollectValues, ReadsWhatTheControlsShow) {
    FormUnderTest t(DeviceModel::KAV40);
    t.layOut();
    // Leading blanks and a plus sign are accepted and reading stops at the first other character:
    // \"12abc\" gives 12. Text without a number, such as \"off\" or an empty field, gives 0.
    // Numbers too large for the 16-bit field stop at its ends instead of wrapping: 70000 becomes
    // 32767, and 14 digits must do the same.
    struct Case {
        const char* limiterText;
        const char* lowerText;
        std::int16_t limiter;
        std::int16_t lower;
    } cases[] = {
        {"off", "12abc", 0, 12},
        {"", "  -7", 0, -7},
        {"120", "+30", 120, 30},
        {"70000", "99999999999999", 32767, 32767},
        {"-70000", "-99999999999", -32768, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limiterText);
        t.form.edit(kav::forms::ids::currentLimiterEdit)->setText(c.limiterText);
        t.form.edit(kav::forms::ids::gradientLowerEdit)->setText(c.lowerText);
        t.form.collectValues();
        EXPECT_EQ(t.values.currentLimiter, c.limiter);
        EXPECT_EQ(t.values.gradientLowerLimit, c.lower);
    }
}

TEST(FormCollectValues, OptionBoxesAndUncheckedGroups) {
    ParameterValues v = defaultValues();
    // A range other than the default 0 would produce, so that keeping the field can be told from
    // writing a fallback.
    v.controlInputRange = 5;
    FormUnderTest t(DeviceModel::KAV40, v);
    t.layOut();
    t.form.checkBox(kav::forms::ids::optionAnalogAuxInput)->setChecked(true);
    t.form.checkBox(kav::forms::ids::optionAnalogOutput)->setChecked(true);
    t.form.checkBox(kav::forms::ids::optionCurrentDetect)->setChecked(true);
    for (const int radio :
         {kav::forms::ids::controlInput4to20mA, kav::forms::ids::currentLimiterNumeric}) {
        QButtonGroup* group = t.form.radioGroup(radio);
        // An exclusive group refuses to lose its last check, so exclusivity is lifted while the
        // buttons are cleared and then restored.
        group->setExclusive(false);
        for (QAbstractButton* b : group->buttons()) b->setChecked(false);
        group->setExclusive(true);
    }
    t.form.collectValues();
    // The two option boxes contribute 1 and 8. The current detection box does not enter the flags
    // but has a field of its own.
    EXPECT_EQ(t.values.optionFlags, 9);
    EXPECT_EQ(t.values.currentDetectOption, 1);
    // With no type radio checked the range is left alone, whereas an unchecked limiter group is
    // written as -4, the code that showing turns back into no check.
    EXPECT_EQ(t.values.controlInputRange, 5);
    EXPECT_EQ(t.values.currentLimiter, -4);
}

// Only currentModel changes between the two collections, with no new layout. The radio stays
// checked throughout, so the different result comes solely from the model that is current while
// collecting.
TEST(FormCollectValues, AlarmNonDependsOnTheModel) {
    ParameterValues v = defaultValues();
    v.powerFaultAlarm = 1;
    FormUnderTest t(DeviceModel::KAV30, v);
    t.layOut();
    EXPECT_TRUE(t.checked(kav::forms::ids::powerFaultNon));
    t.form.collectValues();
    EXPECT_EQ(t.values.powerFaultAlarm, 1);
    // The same radio on the larger model means "not assigned" = 2.
    t.currentModel = DeviceModel::KAV40;
    t.form.collectValues();
    EXPECT_EQ(t.values.powerFaultAlarm, 2);
}

// For each knob: which of the three radios that share it end enabled.
TEST(FormVrExclusivity, SharedKnobInputs) {
    // A checked radio keeps itself enabled and disables the other users of its knob: the lower
    // limit on VR1 blocks VR1 for the upper limit and the current limiter. The KAV30 and KAV30E
    // rows add the model's own rules: VR3 and DI-1 are disabled in all of them, and without
    // current detection the limiter's VR1 and VR2 too.
    struct Case {
        const char* name;
        DeviceModel model;
        std::function<void(ParameterValues&)> store;
        std::vector<int> disabled;  // among the VR radios and DI-1
    } cases[] = {
        {"nothing on a knob", DeviceModel::KAV40, [](ParameterValues&) {}, {}},
        {"gradient lower limit on VR1",
         DeviceModel::KAV40,
         [](ParameterValues& v) { v.gradientLowerLimit = -1; },
         {kav::forms::ids::gradientUpperVr1, kav::forms::ids::currentLimiterVr1}},
        {"upper selection on VR2",
         DeviceModel::KAV40,
         [](ParameterValues& v) { v.gradientUpperSelect = -2; },
         {kav::forms::ids::gradientLowerVr2, kav::forms::ids::currentLimiterVr2}},
        {"two radios on VR1 disable the whole set",
         DeviceModel::KAV40,
         [](ParameterValues& v) {
             // With two claims on one knob none of the three radios stays enabled, not even the
             // checked ones. The conflict is left by choosing something outside the set, such as
             // the numeric radio.
             v.gradientLowerLimit = -1;
             v.currentLimiter = -1;
         },
         {kav::forms::ids::gradientLowerVr1, kav::forms::ids::gradientUpperVr1,
          kav::forms::ids::currentLimiterVr1}},
        {"DI-1 in use takes VR3",
         DeviceModel::KAV40,
         [](ParameterValues& v) { v.di1ManualMode = 1; },
         {kav::forms::ids::currentLimiterVr3}},
        {"VR3 in use takes DI-1",
         DeviceModel::KAV40,
         [](ParameterValues& v) { v.currentLimiter = -3; },
         {kav::forms::ids::di1Pos, kav::forms::ids::di1Inv}},
        {"KAV30 without current detection",
         DeviceModel::KAV30,
         [](ParameterValues& v) { v.di1ManualMode = 0; },
         {kav::forms::ids::currentLimiterVr1, kav::forms::ids::currentLimiterVr2,
          kav::forms::ids::currentLimiterVr3, kav::forms::ids::di1Non, kav::forms::ids::di1Pos,
          kav::forms::ids::di1Inv}},
        {"KAV30 with current detection",
         DeviceModel::KAV30,
         [](ParameterValues& v) { v.currentDetectOption = 1; },
         {kav::forms::ids::currentLimiterVr3, kav::forms::ids::di1Non, kav::forms::ids::di1Pos,
          kav::forms::ids::di1Inv}},
        {"KAV30E VR2 both ways",
         DeviceModel::KAV30E,
         [](ParameterValues& v) {
             // Current detection is on so that the limiter's VR2 is disabled by the double use and
             // not by the model rule. The limiter's VR1 stays enabled and shows the difference.
             v.currentDetectOption = 1;
             v.gradientUpperSelect = -2;
             v.currentLimiter = -2;
         },
         {kav::forms::ids::gradientLowerVr2, kav::forms::ids::gradientUpperVr2,
          kav::forms::ids::currentLimiterVr2, kav::forms::ids::currentLimiterVr3,
          kav::forms::ids::di1Non, kav::forms::ids::di1Pos, kav::forms::ids::di1Inv}},
    };
    // Only these ids are compared, so an id added to a case's disabled list must be added here as
    // well.
    const int watched[] = {kav::forms::ids::gradientLowerVr1,
                           kav::forms::ids::gradientUpperVr1,
                           kav::forms::ids::currentLimiterVr1,
                           kav::forms::ids::gradientLowerVr2,
                           kav::forms::ids::gradientUpperVr2,
                           kav::forms::ids::currentLimiterVr2,
                           kav::forms::ids::currentLimiterVr3,
                           kav::forms::ids::di1Non,
                           kav::forms::ids::di1Pos,
                           kav::forms::ids::di1Inv};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParameterValues v = defaultValues();
        c.store(v);
        FormUnderTest t(c.model, v);
        t.layOut();
        for (const int id : watched) {
            // Checked in both directions: a radio the case does not list must be enabled.
            const bool expectDisabled =
                std::find(c.disabled.begin(), c.disabled.end(), id) != c.disabled.end();
            EXPECT_EQ(t.enabled(id), !expectDisabled) << id;
        }
    }
}

TEST(FormVrExclusivity, ReleasingTheKnobEnablesTheSetAgainButChangesNoCheck) {
    ParameterValues v = defaultValues();
    v.gradientLowerLimit = -1;
    v.di1ManualMode = 2;
    FormUnderTest t(DeviceModel::KAV40, v);
    t.layOut();
    // Makes sure that both knobs really are taken first; otherwise finding the radios enabled at
    // the end would prove nothing.
    ASSERT_FALSE(t.enabled(kav::forms::ids::currentLimiterVr1));
    ASSERT_FALSE(t.enabled(kav::forms::ids::currentLimiterVr3));
    // Checking the numeric radio releases VR1, because the exclusive group unchecks the old
    // choice; DI-1 \"non\" does the same for VR3. The rule is then applied by an explicit call.
    t.form.radio(kav::forms::ids::gradientLowerNumeric)->setChecked(true);
    t.form.radio(kav::forms::ids::di1Non)->setChecked(true);
    t.form.applyVrExclusivity();
    for (const int id : {kav::forms::ids::gradientLowerVr1, kav::forms::ids::gradientUpperVr1,
                         kav::forms::ids::currentLimiterVr1, kav::forms::ids::currentLimiterVr3,
                         kav::forms::ids::di1Pos, kav::forms::ids::di1Inv}) {
        EXPECT_TRUE(t.enabled(id)) << id;
    }
    // Enabling a radio again must not select it: the choices made above stay, and the limiter
    // remains on its number.
    EXPECT_TRUE(t.checked(kav::forms::ids::gradientLowerNumeric));
    EXPECT_TRUE(t.checked(kav::forms::ids::di1Non));
    EXPECT_TRUE(t.checked(kav::forms::ids::currentLimiterNumeric));
}

}  // namespace
}  // namespace kav::gui::forms::test

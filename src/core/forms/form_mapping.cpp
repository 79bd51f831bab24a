/*
 * Carries parameter values into the form's controls and back, and sets which controls can be used
 * or seen. A radio group is treated as an ordered list in which the position of the checked radio
 * gives the stored code, either directly or through a per-model choice table. Showing and
 * collecting are mirror images built on the same lists, so a change to one coding has to be made
 * in both directions. Nothing is remembered between calls: the state lives in the controls and in
 * the values passed in. The knob locking works from check marks, so it has to run after the radios
 * are set.
 */
#include "forms/form_mapping.h"

#include <array>
#include <span>
#include <utility>

#include "forms/edit_number.h"
#include "forms/form_ids.h"
#include "forms/model_layout_table.h"
#include "forms/radio_choices.h"
#include "model/options.h"

namespace kav::forms {

namespace {

using model::DeviceModel;

// Checks radios[value], or the last radio for a value outside 0..n-1.
void checkByIndex(FormControls& c, std::span<const int> radios, int value) {
    // The list must hold at least one radio, since an empty one would give index -1. With three
    // radios, value 1 checks the second, while 3 and -1 both check the third.
    const int count = static_cast<int>(radios.size());
    const int index = (value >= 0 && value < count) ? value : count - 1;
    checkRadio(c, radios[static_cast<std::size_t>(index)]);
}

// Position of the first checked radio, or -1.
int checkedIndex(const FormControls& c, std::span<const int> radios) {
    // The result is a position in the list, not a control id, so the order of the list decides
    // which code is stored.
    int index = 0;
    for (const int id : radios) {
        if (c.isChecked(id)) return index;
        ++index;
    }
    // Callers tell "nothing checked" apart from position 0 by the sign and choose their own
    // fallback.
    return -1;
}

// Unchecked or the last radio: the last radio's value.
std::int16_t codeOf(const FormControls& c, std::span<const int> radios) {
    // Uses the same fallback as checkByIndex: in a three-radio group a stored 7 is shown as the
    // third radio and collected as 2.
    const int index = checkedIndex(c, radios);
    return static_cast<std::int16_t>(index < 0 ? static_cast<int>(radios.size()) - 1 : index);
}

// The radio of the choice `value` codes on `model`; the last radio for a code no choice has.
void showChoice(FormControls& c, const radios::IndexedChoice& g, std::int16_t value,
                DeviceModel model) {
    // The last radio serves as the fallback here and in collectChoice, so an unknown code is shown
    // as that choice and collected with that choice's code.
    const int last = static_cast<int>(g.radios.size()) - 1;
    const int choice = model::choices::choiceOf(*g.choices, value, model).value_or(last);
    checkRadio(c, g.radios[static_cast<std::size_t>(choice)]);
}

// The code of the checked radio on `model`; none checked counts as the last.
std::int16_t collectChoice(const FormControls& c, const radios::IndexedChoice& g,
                           DeviceModel model) {
    // Goes from radio to position to code, the reverse of showChoice; the position has to be made
    // valid first, because -1 is no choice in the table.
    const int index = checkedIndex(c, g.radios);
    const int last = static_cast<int>(g.radios.size()) - 1;
    return model::choices::codeOf(*g.choices, index < 0 ? last : index, model);
}

// Both passes walk this table, so a pair added here is shown and collected alike. The current
// detection box is left out because it has a field of its own.
constexpr std::pair<int, std::uint16_t> optionBits[] = {
    {ids::optionAnalogAuxInput, model::options::analogAuxInput},
    {ids::optionAlarm2, model::options::alarmOutput2},
    {ids::optionDigitalOutput, model::options::digitalOutput},
    {ids::optionAnalogOutput, model::options::analogOutput}};

}  // namespace

// Writes texts and check marks group by group and leaves up-down ranges, captions and visibility
// alone. Where a value may match no radio, the group is unchecked first; otherwise the radio of
// the previously shown values would stay checked.
void showValues(FormControls& c, const model::ParameterValues& v, DeviceModel currentModel) {
    // 1. Key lock and the alarm groups
    checkRadio(c, v.keyLock == 1 ? ids::keyLockOn : ids::keyLockOff);
    // field() yields a pointer to member, which lets one loop reach a different field of the
    // values for each alarm; collectValues writes through the same pointers.
    for (const radios::IndexedChoice& alarm : radios::alarms) {
        showChoice(c, alarm, v.*alarm.field(), currentModel);
    }

    // 2. Gradient lower limit
    uncheckGroupOf(c, ids::gradientLowerNumeric);
    // Starts out disabled, and only the numeric branch below enables it, so a knob choice leaves
    // the field locked.
    c.setEnabled(ids::gradientLowerEdit, false);
    if (v.gradientLowerLimit == -2 || v.gradientLowerLimit == -1) {
        // The negative code is not shown as a number; 0 stands in the field, and collectValues
        // ignores it while a knob radio is checked.
        showNumber(c, ids::gradientLowerEdit, 0);
        checkRadio(c, v.gradientLowerLimit == -2 ? ids::gradientLowerVr2 : ids::gradientLowerVr1);
    } else {
        showNumber(c, ids::gradientLowerEdit, v.gradientLowerLimit);
        c.setEnabled(ids::gradientLowerEdit, true);
        checkRadio(c, ids::gradientLowerNumeric);
    }

    // 3. Gradient upper limit selection
    checkRadio(c, v.gradientUpperSelect == -2   ? ids::gradientUpperVr2
                  : v.gradientUpperSelect == -1 ? ids::gradientUpperVr1
                                                : ids::gradientUpperSettingOnly);

    // 4.
    showNumber(c, ids::gradientUpperEdit, v.gradientUpperLimit);
    showNumber(c, ids::slowUpEdit, v.slowUpTime);
    showNumber(c, ids::slowDownEdit, v.slowDownTime);

    // 5. Current limiter; the text is written while "数値" is still unchecked.
    uncheckGroupOf(c, ids::currentLimiterNumeric);
    // Locked first as for the gradient, and opened again only in the numeric branch.
    c.setEnabled(ids::currentLimiterEdit, false);
    // These four codes mean "not a number": -1 to -3 name a knob and -4 means no radio at all. Any
    // other value is shown as a number.
    if (v.currentLimiter >= -4 && v.currentLimiter <= -1) {
        // Fills the locked field with a usable number in place of the negative code.
        showNumber(c, ids::currentLimiterEdit, 100);
        const int vrRadios[] = {ids::currentLimiterVr1, ids::currentLimiterVr2,
                                ids::currentLimiterVr3};
        // Turns the code into an array index: -1 gives 0 (VR1) and -3 gives 2 (VR3). For -4 the
        // index would be 3, past the end, so that code is skipped and the group stays unchecked.
        if (v.currentLimiter != -4) checkRadio(c, vrRadios[-v.currentLimiter - 1]);
    } else {
        showNumber(c, ids::currentLimiterEdit, v.currentLimiter);
        // The option is taken from the values and not from its check box, because the box is only
        // set in step 14 and may still show the previous state here.
        c.setEnabled(
            ids::currentLimiterEdit,
            currentModel == DeviceModel::KAV40 ||
                model::options::has(v.currentDetectOption, model::options::currentDetection));
        checkRadio(c, ids::currentLimiterNumeric);
    }

    // 6.
    showNumber(c, ids::heaterBreakCurrentEdit, v.heaterBreakCurrent);

    // 7. Digital inputs
    checkByIndex(c, radios::di1, v.di1ManualMode);
    checkByIndex(c, radios::di2, v.di2ExeMode);
    uncheckGroupOf(c, ids::di3Non);
    // Any value other than 0 and 1 leaves the group unchecked, unlike checkByIndex, which would
    // fall back to the last radio. Collecting an unchecked group then yields the last radio's
    // position.
    if (v.di3StartupLimit == 0 || v.di3StartupLimit == 1) {
        checkRadio(c, v.di3StartupLimit == 0 ? ids::di3Non : ids::di3Pos);
    }

    // 8.
    showNumber(c, ids::startupLimiterEdit, v.startupLimiter);
    showNumber(c, ids::startupTimeEdit, v.startupLimiterTime);

    // 9. Analog input and output
    checkByIndex(c, radios::analogInput, v.analogInputMode);
    checkByIndex(c, radios::analogOutput, v.analogOutputMode);

    // 10.
    showNumber(c, ids::scaleLowEdit, v.scaleLow);
    showNumber(c, ids::scaleHighEdit, v.scaleHigh);

    // 11. Digital outputs
    checkByIndex(c, radios::do1, v.do1Function);
    checkByIndex(c, radios::do2, v.do2Function);

    // 12. Control input type, then the current/voltage pair
    uncheckGroupOf(c, ids::controlInput4to20mA);
    // Guards the array access below; a value outside 0 to 7 leaves all eight types unchecked.
    if (v.controlInputRange >= 0 && v.controlInputRange <= 7) {
        checkRadio(c, radios::controlInput[v.controlInputRange]);
    }
    // The types are ordered with the two current ranges first, so 0 and 1 check the current radio
    // and 3 (1 to 5 V) checks the voltage radio. A negative value also ends up as current.
    checkRadio(c, v.controlInputRange < 2 ? ids::controlInputCurrent : ids::controlInputVoltage);

    // 13. Momentary power interruption
    uncheckGroupOf(c, ids::powerDipOff);
    if (v.powerDipFunction == 0 || v.powerDipFunction == 1) {
        checkRadio(c, v.powerDipFunction == 0 ? ids::powerDipOff : ids::powerDipOn);
    }

    // 14. Option boxes
    c.setChecked(ids::optionCurrentDetect, v.currentDetectOption != 0);
    // The option boxes must be set before step 15, which reads the current detection box to decide
    // on the limiter's knobs.
    for (const auto& [id, bit] : optionBits)
        c.setChecked(id, model::options::has(v.optionFlags, bit));

    // 15.
    applyVrExclusivity(c, currentModel);
}

// Decodes the check marks and texts by the rules showValues applied and writes straight into v.
// The control input range is the one assignment that can be skipped, so v should hold the previous
// values on entry.
void collectValues(const FormControls& c, model::ParameterValues& v, DeviceModel currentModel) {
    // Numbers come from the field's text, so what was typed counts, not an up-down position.
    const auto number = [&c](int id) { return editNumber(c.text(id)); };

    // Only a checked off radio gives 0; with neither radio checked the result is 1.
    v.keyLock = c.isChecked(ids::keyLockOff) ? 0 : 1;
    for (const radios::IndexedChoice& alarm : radios::alarms) {
        v.*alarm.field() = collectChoice(c, alarm, currentModel);
    }
    v.heaterBreakCurrent = number(ids::heaterBreakCurrentEdit);

    // The radios are asked in turn and VR2 is the remainder, so a group with nothing checked also
    // gives -2.
    v.gradientLowerLimit = c.isChecked(ids::gradientLowerNumeric) ? number(ids::gradientLowerEdit)
                           : c.isChecked(ids::gradientLowerVr1)   ? -1
                                                                  : -2;
    // Setting only is always stored as 0, even if another non-knob value was shown by that radio
    // before.
    v.gradientUpperSelect = c.isChecked(ids::gradientUpperSettingOnly) ? 0
                            : c.isChecked(ids::gradientUpperVr1)       ? -1
                                                                       : -2;
    v.gradientUpperLimit = number(ids::gradientUpperEdit);
    v.slowUpTime = number(ids::slowUpEdit);
    v.slowDownTime = number(ids::slowDownEdit);

    // "数値" gives the number, VR1..VR3 give -1..-3, no radio at all gives -4.
    constexpr int limiterRadios[] = {ids::currentLimiterNumeric, ids::currentLimiterVr1,
                                     ids::currentLimiterVr2, ids::currentLimiterVr3};
    // The numeric radio stands first in the list so that the position of each knob, negated, is
    // its code; reordering the list would change the stored values.
    const int limiterChoice = checkedIndex(c, limiterRadios);
    v.currentLimiter = limiterChoice == 0  ? number(ids::currentLimiterEdit)
                       : limiterChoice < 0 ? std::int16_t{-4}
                                           : static_cast<std::int16_t>(-limiterChoice);

    v.do1Function = codeOf(c, radios::do1);
    v.do2Function = codeOf(c, radios::do2);
    v.di1ManualMode = codeOf(c, radios::di1);
    v.di2ExeMode = codeOf(c, radios::di2);
    v.di3StartupLimit = codeOf(c, radios::di3);
    v.startupLimiter = number(ids::startupLimiterEdit);
    v.startupLimiterTime = number(ids::startupTimeEdit);
    v.analogInputMode = codeOf(c, radios::analogInput);
    v.analogOutputMode = codeOf(c, radios::analogOutput);
    v.scaleLow = number(ids::scaleLowEdit);
    v.scaleHigh = number(ids::scaleHighEdit);

    const int controlInputType = checkedIndex(c, radios::controlInput);
    // With no type checked the field keeps its earlier value, so an out-of-range value that
    // showValues could not display survives the round trip.
    if (controlInputType >= 0) v.controlInputRange = static_cast<std::int16_t>(controlInputType);

    v.powerDipFunction = codeOf(c, radios::powerDip);

    // The box is shown checked for any nonzero value but stores one fixed code, so a different
    // nonzero value is replaced by that code.
    v.currentDetectOption =
        c.isChecked(ids::optionCurrentDetect) ? model::options::currentDetection : 0;
    // Built up from zero, so only bits listed in optionBits can end up set. The sum is kept as
    // unsigned and narrowed to the 16-bit field once at the end.
    unsigned flags = 0;
    for (const auto& [id, bit] : optionBits) flags |= c.isChecked(id) ? bit : 0u;
    v.optionFlags = static_cast<std::uint16_t>(flags);
}

// Works from the check marks and the model alone and does not look at what is enabled, so it can
// be repeated after a change of a radio or option box with the same outcome for the same marks.
void applyVrExclusivity(FormControls& c, DeviceModel currentModel) {
    const bool isKav40 = currentModel == DeviceModel::KAV40;
    const bool smallModelLimiterUsable = c.isChecked(ids::optionCurrentDetect);
    // Takes the radios that assign one knob to the lower limit, the upper limit and the current
    // limiter. A checked one disables the other two and is itself left untouched; once none is
    // checked, the knob is free and the radios are enabled again.
    const auto knob = [&](std::array<int, 3> radios) {
        bool anyChecked = false;
        for (const int id : radios) {
            if (!c.isChecked(id)) continue;
            anyChecked = true;
            for (const int other : radios) {
                if (other != id) c.setEnabled(other, false);
            }
        }
        if (!anyChecked) {
            c.setEnabled(radios[0], true);
            c.setEnabled(radios[1], true);
            // The limiter's radio has an extra condition: on models other than the KAV40 it opens
            // only with the current detection box checked.
            c.setEnabled(radios[2], isKav40 || smallModelLimiterUsable);
        }
    };
    // The current limiter's radio has to come last, since the lambda applies the extra condition
    // to the third position.
    knob({ids::gradientLowerVr1, ids::gradientUpperVr1, ids::currentLimiterVr1});
    knob({ids::gradientLowerVr2, ids::gradientUpperVr2, ids::currentLimiterVr2});

    // On other models VR3 and DI-1 keep the enabled state they already have.
    if (!isKav40) return;
    // VR3 shares its terminal with DI-1.
    const bool di1Used = c.isChecked(ids::di1Pos) || c.isChecked(ids::di1Inv);
    const bool vr3Used = c.isChecked(ids::currentLimiterVr3);
    // Each side locks only its rival. The DI-1 "non" radio is not disabled here, so unchecking
    // DI-1 through it remains possible.
    if (di1Used) c.setEnabled(ids::currentLimiterVr3, false);
    if (vr3Used) {
        c.setEnabled(ids::di1Pos, false);
        c.setEnabled(ids::di1Inv, false);
    }
    // The three are enabled again only when neither side claims the terminal; doing it earlier
    // would undo the locks above.
    if (!di1Used && !vr3Used) {
        for (const int id : {ids::currentLimiterVr3, ids::di1Pos, ids::di1Inv}) {
            c.setEnabled(id, true);
        }
    }
}

// Writes enabled states, as applyVrExclusivity does, so for a control that both touch the later
// call decides.
void applyLayoutTable(FormControls& c, const model::ParameterValues& values, DeviceModel model) {
    const int column = layout::column(model);
    for (const layout::Row& row : layout::rows()) {
        // The condition is evaluated once per row on the passed values, not on the controls, and
        // the result goes to all ids of that row. Rows run in table order, so a later row
        // overrides an earlier one for the same control and aspect.
        const bool on = layout::holds(row.perModel[column], values);
        for (const int id : row.ids) {
            if (row.aspect == layout::Aspect::enabled) {
                c.setEnabled(id, on);
            } else {
                c.setVisible(id, on);
            }
        }
    }
    for (const layout::CaptionRow& row : layout::captions())
        c.setText(row.id, row.perModel[column]);
    // Replaces the starting range of 10 to 120 that setInitialRanges gives this up-down, so
    // setInitialRanges has to run before this.
    const layout::Range range = layout::currentLimiterRange(model);
    c.setUpDownRange(ids::currentLimiterUpDown, range.minimum, range.maximum);
}

// Sets limits only; texts and positions stay as they are. The gradient upper limit starts at 1,
// whereas the lower limit may go down to 0.
void setInitialRanges(FormControls& c) {
    const std::pair<int, std::pair<int, int>> ranges[] = {
        {ids::gradientLowerUpDown, {0, 999}},   {ids::gradientUpperUpDown, {1, 1000}},
        {ids::currentLimiterUpDown, {10, 120}}, {ids::heaterBreakCurrentUpDown, {0, 100}},
        {ids::slowUpUpDown, {0, 999}},          {ids::slowDownUpDown, {0, 999}},
        {ids::startupLimiterUpDown, {0, 1000}}, {ids::startupTimeUpDown, {0, 999}},
        {ids::scaleLowUpDown, {0, 1000}},       {ids::scaleHighUpDown, {0, 1000}},
    };
    for (const auto& [id, range] : ranges) c.setUpDownRange(id, range.first, range.second);
}

}  // namespace kav::forms

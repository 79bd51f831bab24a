/*
 * Reacts to clicks, text changes, focus changes and up-down steps by adjusting dependent controls
 * and marking the document when the form departs from the stored values. The free functions hold
 * the limits and code conversions without touching a control; the InputRules methods read the
 * controls, ask those functions and apply the answer. Numbers are handled in two stages:
 * textChanged corrects what further typing cannot mend, and focusLeft settles the rest. Text
 * changes are ignored until setFormReady(true), so filling the form does not count as an edit.
 */
#include "forms/input_rules.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

#include "forms/form_ids.h"
#include "forms/form_mapping.h"
#include "forms/radio_choices.h"

namespace kav::forms {

namespace {

using model::DeviceModel;
using model::ParameterValues;
using Field = std::int16_t ParameterValues::*;

// The same limit appears as the text "120" in currentLimiterOnLeaving and as a number in
// layout::currentLimiterRange; change them together.
constexpr int currentLimiterHighest = 120;

// The one choice whose codes are not radio positions.
constexpr std::pair<int, int> gradientUpperRadios[] = {
    {ids::gradientUpperSettingOnly, 0},
    {ids::gradientUpperVr1, -1},
    {ids::gradientUpperVr2, -2},
};

// Radios that share a knob or a terminal: the shared-input rule runs before the plain rule.
constexpr int sharedInputRadios[] = {ids::gradientUpperSettingOnly,
                                     ids::gradientUpperVr1,
                                     ids::gradientUpperVr2,
                                     ids::di1Non,
                                     ids::di1Pos,
                                     ids::di1Inv,
                                     ids::analogInputNon,
                                     ids::analogInputGain};

// The AL2 radios of these groups are absent because they follow the alarm 2 option, and
// currentLimiterVr3 because the layout table enables it by model alone.
constexpr int currentDetectControls[] = {
    ids::powerFaultGroup,         ids::currentFaultGroup,      ids::hardwareFaultGroup,
    ids::heaterBreakGroup,        ids::powerFaultAl1,          ids::powerFaultNon,
    ids::currentFaultAl1,         ids::currentFaultNon,        ids::hardwareFaultAl1,
    ids::hardwareFaultNon,        ids::heaterBreakAl1,         ids::heaterBreakNon,
    ids::heaterBreakCurrentLabel, ids::heaterBreakCurrentEdit, ids::heaterBreakCurrentUpDown,
    ids::heaterBreakCurrentUnit,  ids::currentLimiterGroup,    ids::currentLimiterNumeric,
    ids::currentLimiterVr1,       ids::currentLimiterVr2,      ids::currentLimiterEdit,
    ids::currentLimiterUpDown,
};
constexpr int analogAuxInputControls[] = {ids::analogInputGroup, ids::analogInputNon,
                                          ids::analogInputGain};
// Must keep the same order as alarm1Controls: optionBox pairs the two lists by index to move a
// choice from AL2 to AL1.
constexpr int alarm2Controls[] = {ids::fuseBlownAl2,        ids::powerFaultAl2,
                                  ids::currentFaultAl2,     ids::hardwareFaultAl2,
                                  ids::temperatureFaultAl2, ids::heaterBreakAl2};
constexpr int alarm1Controls[] = {ids::fuseBlownAl1,        ids::powerFaultAl1,
                                  ids::currentFaultAl1,     ids::hardwareFaultAl1,
                                  ids::temperatureFaultAl1, ids::heaterBreakAl1};
constexpr int digitalOutputControls[] = {
    ids::do1Group, ids::do1Non, ids::do1Sty, ids::do1Exe, ids::do1Hb,
    ids::do2Group, ids::do2Non, ids::do2Sty, ids::do2Exe, ids::do2Hb,
};
constexpr int analogOutputControls[] = {
    ids::analogOutputGroup, ids::analogOutputOutp, ids::analogOutputInpt, ids::scalingGroup,
    ids::scaleLowLabel,     ids::scaleLowColon,    ids::scaleHighLabel,   ids::scaleHighColon,
    ids::scaleLowEdit,      ids::scaleHighEdit,    ids::scaleLowUpDown,   ids::scaleHighUpDown,
};

// Ties each numeric edit to the stored member it is compared with, through a pointer to member, so
// one comparison serves several fields.
constexpr std::pair<int, Field> editFields[] = {
    {ids::heaterBreakCurrentEdit, &ParameterValues::heaterBreakCurrent},
    {ids::gradientLowerEdit, &ParameterValues::gradientLowerLimit},
    {ids::gradientUpperEdit, &ParameterValues::gradientUpperLimit},
    {ids::slowUpEdit, &ParameterValues::slowUpTime},
    {ids::slowDownEdit, &ParameterValues::slowDownTime},
    {ids::currentLimiterEdit, &ParameterValues::currentLimiter},
    {ids::startupLimiterEdit, &ParameterValues::startupLimiter},
    {ids::startupTimeEdit, &ParameterValues::startupLimiterTime},
    {ids::scaleLowEdit, &ParameterValues::scaleLow},
    {ids::scaleHighEdit, &ParameterValues::scaleHigh},
};

// Scans editFields for the id. The caller, fieldChanged, passes only ids that fieldLimits knows,
// and each of those has an entry.
int storedNumber(const ParameterValues& values, int editId) {
    for (const auto& [id, field] : editFields) {
        if (id == editId) return values.*field;
    }
    return 0;
}

template <typename Range>
bool contains(const Range& range, int id) {
    return std::find(std::begin(range), std::end(range), id) != std::end(range);
}

}  // namespace

// The gradient edits and the current limiter edit give no limits here because their bounds depend
// on another field or on the "off" setting; they have methods of their own. An empty result
// therefore also tells textChanged and fieldLeft to leave a field alone.
std::optional<FieldLimits> fieldLimits(int editId, DeviceModel model) {
    const bool kav30e = model == DeviceModel::KAV30E;
    switch (editId) {
        case ids::heaterBreakCurrentEdit:
            return FieldLimits{0, 100};
        case ids::slowUpEdit:
        case ids::slowDownEdit:
        case ids::startupTimeEdit:
            return FieldLimits{0, 999};
        case ids::startupLimiterEdit:
            return FieldLimits{0, 1000};
        case ids::scaleLowEdit:
            // On the KAV30E the low end stops at 200 and the high end starts at 800, so within
            // these limits the two scaling values cannot cross.
            return kav30e ? FieldLimits{0, 200} : FieldLimits{0, 1000};
        case ids::scaleHighEdit:
            return kav30e ? FieldLimits{800, 1000} : FieldLimits{0, 1000};
        default:
            return std::nullopt;
    }
}

int currentLimiterLowest(DeviceModel model) { return model == DeviceModel::KAV30 ? 0 : 10; }

std::optional<int> currentLimiterWhileTyping(int typed) {
    if (typed > currentLimiterHighest) return currentLimiterHighest;
    return std::nullopt;
}

// The text to show and the value to compare with the store are returned separately because "off"
// is stored as 0. Typing 7 gives "off" and 0 on the KAV40, "10" and 10 on the KAV30E, and stays 7
// on the KAV30, whose lowest setting is 0. Above the highest setting the value remains the number
// typed.
LimiterLeaving currentLimiterOnLeaving(int typed, DeviceModel model) {
    if (typed < currentLimiterLowest(model)) {
        if (model == DeviceModel::KAV30E) return {"10", 10};
        return {"off", 0};
    }
    if (typed > currentLimiterHighest) return {"120", typed};
    return {std::nullopt, typed};
}

LimiterStep currentLimiterStep(int shown, int delta) {
    // Must come before the test for less than 10: both would give delta * 10 here, but only this
    // one asks for the up-down position to be reset. From off, +1 becomes +10.
    if (shown == 0) return {delta * 10, true};
    if (shown == 10 && delta < 0) return {-10, false};
    // Closes the gap to the lowest setting in one step: from 7, +1 becomes +3 and lands on 10.
    if (shown < 10) return {delta * (10 - shown), false};
    return {delta, false};
}

// A radio's position in its group is normally its stored code, so the order of the radios in the
// lists is part of the stored format. The upper gradient choice is looked up first because it uses
// 0, -1 and -2 instead.
std::optional<RadioMeaning> plainRadioMeaning(int radioId, DeviceModel model) {
    for (const auto& [id, value] : gradientUpperRadios) {
        if (id == radioId) return RadioMeaning{&ParameterValues::gradientUpperSelect, value};
    }
    using Choices = std::span<const radios::IndexedChoice>;
    // The spans let one loop walk two arrays that may differ in length.
    for (const Choices choices : {Choices(radios::alarms), Choices(radios::others)}) {
        for (const radios::IndexedChoice& choice : choices) {
            const auto at = std::find(choice.radios.begin(), choice.radios.end(), radioId);
            if (at == choice.radios.end()) continue;
            const int index = static_cast<int>(at - choice.radios.begin());
            // In the marked groups the third radio, index 2, is stored as 2 on the KAV40 but as 1
            // on the other models.
            const bool smallModelNon =
                choice.smallModelsCodeNonAsOne && index == 2 && model != DeviceModel::KAV40;
            return RadioMeaning{choice.field, smallModelNon ? 1 : index};
        }
    }
    return std::nullopt;
}

bool plainRadioDiffers(int radioId, const ParameterValues& values, DeviceModel model) {
    // "ON" stands for any key lock other than 0.
    if (radioId == ids::keyLockOff) return values.keyLock != 0;
    // With 3 stored, a click on "ON" is no change; with 0 stored it is.
    if (radioId == ids::keyLockOn) return values.keyLock == 0;
    const std::optional<RadioMeaning> meaning = plainRadioMeaning(radioId, model);
    return meaning && values.*meaning->field != meaning->value;
}

// An empty result means the id is no option box, and clicked relies on that to tell the boxes from
// the radios. A new box therefore needs a list that is not empty. The spans view constant arrays
// of this file and stay valid for the whole run.
std::span<const int> controlsFollowing(int optionBoxId) {
    switch (optionBoxId) {
        case ids::optionCurrentDetect:
            return currentDetectControls;
        case ids::optionAnalogAuxInput:
            return analogAuxInputControls;
        case ids::optionAlarm2:
            return alarm2Controls;
        case ids::optionDigitalOutput:
            return digitalOutputControls;
        case ids::optionAnalogOutput:
            return analogOutputControls;
        default:
            return {};
    }
}

// All four arguments are kept by reference and must outlive this object. The model and values are
// read afresh on each event, so a change made outside is seen at the next one.
InputRules::InputRules(FormControls& controls, const ParameterValues& values,
                       const DeviceModel& currentModel, FormDocument& document)
    : controls_(controls), values_(values), currentModel_(currentModel), document_(document) {}

// The mark is only ever set, not withdrawn: typing a value and then restoring the stored one
// leaves the document modified.
void InputRules::markIf(bool differs) {
    if (differs) document_.setModified();
}

// Radios with side effects on other controls are dispatched first and return at once; the
// remaining ids are option boxes or plain radios. An id that is none of these is ignored.
void InputRules::clicked(int id) {
    switch (id) {
        case ids::gradientLowerNumeric:
        case ids::gradientLowerVr1:
        case ids::gradientLowerVr2:
            gradientLowerRadio(id);
            return;
        case ids::currentLimiterNumeric:
        case ids::currentLimiterVr1:
        case ids::currentLimiterVr2:
        case ids::currentLimiterVr3:
            currentLimiterRadio(id);
            return;
        case ids::controlInputCurrent:
        case ids::controlInputVoltage:
            currentVoltageSwitch(id);
            return;
        default:
            break;
    }
    // Only the option boxes have controls that follow them.
    if (!controlsFollowing(id).empty()) {
        optionBox(id);
    } else if (id == ids::keyLockOff || id == ids::keyLockOn ||
               plainRadioMeaning(id, currentModel_)) {
        // Runs first because plainRadio reads the check mark again and so judges the state that
        // the shared-input rule leaves behind.
        if (contains(sharedInputRadios, id)) applyVrExclusivity(controls_, currentModel_);
        plainRadio(id);
    }
}

void InputRules::plainRadio(int id) {
    // The radio must still be checked at this point, otherwise its meaning is not what the form
    // now holds.
    markIf(isChecked(id) && plainRadioDiffers(id, values_, currentModel_));
    document_.updateTitle();
}

// Switches the lower gradient limit between a typed number and a knob. The stored field holds
// both: 0 or more is a number, -1 is VR1 and -2 is VR2.
void InputRules::gradientLowerRadio(int id) {
    const bool numeric = id == ids::gradientLowerNumeric;
    controls_.setEnabled(ids::gradientLowerEdit, numeric);
    applyVrExclusivity(controls_, currentModel_);
    if (numeric) {
        const int lower = number(ids::gradientLowerEdit);
        const int upper = number(ids::gradientUpperEdit);
        // The lower limit must stay below the upper one: with 300 in both fields, the lower
        // becomes 299.
        if (upper <= lower) showNumber(controls_, ids::gradientLowerEdit, upper - 1);
        // Only the switch from knob to number is judged here; gradientLowerLeft compares the
        // number itself.
        markIf(values_.gradientLowerLimit < 0);
        controls_.setUpDownRange(ids::gradientLowerUpDown, 0, upper - 1);
    } else {
        markIf(values_.gradientLowerLimit != (id == ids::gradientLowerVr1 ? -1 : -2));
    }
    document_.updateTitle();
}

void InputRules::currentLimiterRadio(int id) {
    const bool numeric = id == ids::currentLimiterNumeric;
    controls_.setEnabled(ids::currentLimiterEdit, numeric);
    applyVrExclusivity(controls_, currentModel_);
    if (numeric) {
        markIf(values_.currentLimiter < 0);
    } else {
        // The knobs are stored as -1, -2 and -3, which cannot be confused with a percentage or
        // with 0 for off.
        const int knob = id == ids::currentLimiterVr1 ? -1 : id == ids::currentLimiterVr2 ? -2 : -3;
        markIf(values_.currentLimiter != knob);
    }
    document_.updateTitle();
}

void InputRules::currentVoltageSwitch(int id) {
    const bool toCurrent = id == ids::controlInputCurrent;
    const auto anyChecked = [this](const auto& radios) {
        return std::any_of(radios.begin(), radios.end(), [this](int r) { return isChecked(r); });
    };
    // Nothing happens unless a range of the other kind is still checked. A second click on the
    // kind already in use thus keeps the chosen range and sets no mark.
    if (toCurrent ? !anyChecked(radios::voltageTypes) : !anyChecked(radios::currentTypes)) return;
    for (const int r : radios::voltageTypes) {
        controls_.setEnabled(r, !toCurrent);
        if (toCurrent) controls_.setChecked(r, false);
    }
    for (const int r : radios::currentTypes) {
        controls_.setEnabled(r, toCurrent);
        if (!toCurrent) controls_.setChecked(r, false);
    }
    // Each switch starts from a fixed default instead of restoring an earlier choice: going from 1
    // to 5 V to current and back ends at 0 to 10 V.
    checkRadio(controls_, toCurrent ? ids::controlInput4to20mA : ids::controlInput0to10V);
    document_.setModified();
    document_.updateTitle();
}

// The click arrives after the tick has changed, so the tick read here is the new state and can be
// passed straight to the dependent controls.
void InputRules::optionBox(int id) {
    const bool ticked = isChecked(id);
    for (const int control : controlsFollowing(id)) controls_.setEnabled(control, ticked);
    if (id == ids::optionAlarm2 && !ticked) {
        // Without this, a group could keep a disabled AL2 radio as its choice. Groups set to AL1
        // or NON are left as they are.
        for (std::size_t i = 0; i < std::size(alarm2Controls); ++i) {
            if (isChecked(alarm2Controls[i])) checkRadio(controls_, alarm1Controls[i]);
        }
    }
    document_.setModified();
    document_.updateTitle();
}

void InputRules::textChanged(int editId, bool byTyping) {
    // While the program fills the form, neither corrections nor marks may happen.
    if (!formReady_) return;
    if (editId == ids::currentLimiterEdit) {
        currentLimiterChanged();
    } else if (const std::optional<FieldLimits> limits = fieldLimits(editId, currentModel_)) {
        fieldChanged(editId, *limits, byTyping);
    }
}

void InputRules::fieldChanged(int editId, FieldLimits limits, bool byTyping) {
    // Read once, before any correction, and compared with the store in that form below.
    const int typed = number(editId);
    // "8" on the way to "850" is below 800: typed digits are settled when the field is left.
    const bool mayGrowIntoRange = byTyping && typed >= 0;
    // Too small a number may still grow while digits are typed, but a negative one cannot reach a
    // range that starts at 0 or higher, and an up-down step is final, so both are corrected at
    // once. Too large a number is always replaced, as more digits only enlarge it.
    if (typed < limits.lowest && !mayGrowIntoRange) {
        showNumber(controls_, editId, limits.lowest);
    } else if (typed > limits.highest) {
        showNumber(controls_, editId, limits.highest);
    }
    markIf(storedNumber(values_, editId) != typed);
    document_.updateTitle();
}

void InputRules::currentLimiterChanged() {
    // With a knob selected the number in the edit is not the setting, so it is neither corrected
    // nor compared.
    if (!isChecked(ids::currentLimiterNumeric)) return;
    const int v = number(ids::currentLimiterEdit);
    // Above 120 the store is compared with the number as typed.
    if (const std::optional<int> replacement = currentLimiterWhileTyping(v)) {
        showNumber(controls_, ids::currentLimiterEdit, *replacement);
    }
    markIf(values_.currentLimiter != v);
    document_.updateTitle();
}

void InputRules::focusLeft(int editId) {
    switch (editId) {
        case ids::heaterBreakCurrentEdit:
            // This field's lowest value is 0 and negatives are already replaced on change, which
            // leaves only an empty text to fill in.
            if (controls_.text(editId).empty()) showNumber(controls_, editId, 0);
            return;
        case ids::gradientLowerEdit:
            gradientLowerLeft();
            return;
        case ids::gradientUpperEdit:
            gradientUpperLeft();
            return;
        case ids::currentLimiterEdit:
            currentLimiterLeft();
            return;
        default:
            fieldLeft(editId);
            return;
    }
}

// What typing left below the field's lower limit.
void InputRules::fieldLeft(int editId) {
    if (!formReady_) return;
    const std::optional<FieldLimits> limits = fieldLimits(editId, currentModel_);
    if (limits && number(editId) < limits->lowest) showNumber(controls_, editId, limits->lowest);
}

void InputRules::currentLimiterLeft() {
    if (!formReady_ || !isChecked(ids::currentLimiterNumeric)) return;
    const LimiterLeaving leaving =
        currentLimiterOnLeaving(number(ids::currentLimiterEdit), currentModel_);
    if (leaving.replacement) controls_.setText(ids::currentLimiterEdit, *leaving.replacement);
    // Compares the settled value, not the text: 7 typed on the KAV40 shows "off" and matches a
    // stored 0.
    markIf(values_.currentLimiter != leaving.value);
    document_.updateTitle();
}

void InputRules::gradientLowerLeft() {
    if (!isChecked(ids::gradientLowerNumeric)) return;
    const int lower = number(ids::gradientLowerEdit);
    const int upper = number(ids::gradientUpperEdit);
    if (lower < 0) {
        showNumber(controls_, ids::gradientLowerEdit, 0);
    } else if (upper <= lower) {
        // The result is not negative as long as the upper field holds at least 1, which
        // gradientUpperLeft enforces. With 500 above, an entry of 600 becomes 499.
        showNumber(controls_, ids::gradientLowerEdit, upper - 1);
    }
    markIf(values_.gradientLowerLimit != lower);
    document_.updateTitle();
}

// Also marks when the setting now differs from the store (or pushed the lower limit down), so
// that a changed upper limit is never left unsaved without the prompt.
void InputRules::gradientUpperLeft() {
    const int lower = number(ids::gradientLowerEdit);
    int upper = number(ids::gradientUpperEdit);
    if (upper < 1) {
        showNumber(controls_, ids::gradientUpperEdit, 1);
    } else if (upper > 1000) {
        showNumber(controls_, ids::gradientUpperEdit, 1000);
    }
    // Read again so that the range, the comparison and the lower limit below use the corrected
    // number: 1200 has become 1000 by now.
    upper = number(ids::gradientUpperEdit);
    // The lower up-down may not step up to the upper limit; with 300 above, it stops at 299.
    controls_.setUpDownRange(ids::gradientLowerUpDown, 0, upper - 1);
    bool differs = values_.gradientUpperLimit != upper;
    if (upper <= lower) {
        showNumber(controls_, ids::gradientLowerEdit, upper - 1);
        // When a knob sets the lower limit, the number pushed down is only displayed, so it must
        // not count as a difference.
        differs = differs ||
                  (isChecked(ids::gradientLowerNumeric) && values_.gradientLowerLimit != upper - 1);
    }
    if (!differs) return;
    document_.setModified();
    document_.updateTitle();
}

// The KAV30 has no gap between off and its lowest setting, so its steps pass through unchanged, as
// do those of the other up-downs.
int InputRules::stepRequested(int upDownId, int delta) {
    if (upDownId != ids::currentLimiterUpDown || currentModel_ == DeviceModel::KAV30) return delta;
    const LimiterStep step = currentLimiterStep(number(ids::currentLimiterEdit), delta);
    // The reset comes before the step is returned, so that the step of 10 is counted from 0.
    if (step.positionToZero) controls_.setUpDownPosition(upDownId, 0);
    return step.delta;
}

}  // namespace kav::forms

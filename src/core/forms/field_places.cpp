/*
 * Keeps one table that ties stored fields to the controls that show them and to their captions.
 * Rows for edit fields, option boxes and a few radios are written out, while the remaining radio
 * rows are derived from the choice tables. The table is built on first use and then searched from
 * front to back: placeOf goes from field to place, fieldOfControl from control to field. captionOf
 * joins the two halves by finding the place and reading its caption controls through
 * controlCaption.
 */
#include "forms/field_places.h"

#include <algorithm>

#include "forms/form_ids.h"
#include "forms/form_template.h"
#include "forms/form_texts.h"
#include "forms/model_layout_table.h"
#include "forms/radio_choices.h"

namespace kav::forms {

namespace {

using model::ParameterValues;

// Copies the ids, so a place owns its list and does not depend on the span.
std::vector<int> radiosOf(std::span<const int> radios) { return {radios.begin(), radios.end()}; }

// A row names its caption either by control ids or by a fixed text. When ids are given, captionOf
// does not look at the fixed text, so setting both has no effect on the caption.
std::vector<FieldPlace> buildPlaces() {
    std::vector<FieldPlace> places = {
        {&ParameterValues::keyLock, {ids::keyLockOff, ids::keyLockOn}, {}, texts::keyLock},
        {&ParameterValues::heaterBreakCurrent,
         {ids::heaterBreakCurrentEdit, ids::heaterBreakCurrentUpDown},
         {ids::heaterBreakCurrentLabel}},
        {&ParameterValues::gradientLowerLimit,
         {ids::gradientLowerNumeric, ids::gradientLowerEdit, ids::gradientLowerUpDown,
          ids::gradientLowerVr1, ids::gradientLowerVr2},
         {},
         texts::gradientLower},
        {&ParameterValues::gradientUpperSelect,
         {ids::gradientUpperSettingOnly, ids::gradientUpperVr1, ids::gradientUpperVr2},
         {},
         texts::gradientUpperSelect},
        {&ParameterValues::gradientUpperLimit,
         {ids::gradientUpperEdit, ids::gradientUpperUpDown},
         {},
         texts::gradientUpperSetting},
        {&ParameterValues::slowUpTime, {ids::slowUpEdit, ids::slowUpUpDown}, {ids::slowUpLabel}},
        {&ParameterValues::slowDownTime,
         {ids::slowDownEdit, ids::slowDownUpDown},
         {ids::slowDownLabel}},
        {&ParameterValues::currentLimiter,
         {ids::currentLimiterNumeric, ids::currentLimiterEdit, ids::currentLimiterUpDown,
          ids::currentLimiterVr1, ids::currentLimiterVr2, ids::currentLimiterVr3},
         {ids::currentLimiterGroup}},
        {&ParameterValues::startupLimiter,
         {ids::startupLimiterEdit, ids::startupLimiterUpDown},
         {ids::startupGroup, ids::startupLimiterLabel}},
        {&ParameterValues::startupLimiterTime,
         {ids::startupTimeEdit, ids::startupTimeUpDown},
         {ids::startupGroup, ids::startupTimeLabel}},
        {&ParameterValues::scaleLow,
         {ids::scaleLowEdit, ids::scaleLowUpDown},
         {ids::scalingGroup, ids::scaleLowLabel}},
        {&ParameterValues::scaleHigh,
         {ids::scaleHighEdit, ids::scaleHighUpDown},
         {ids::scalingGroup, ids::scaleHighLabel}},
        {&ParameterValues::optionFlags,
         {ids::optionAnalogAuxInput, ids::optionAlarm2, ids::optionDigitalOutput,
          ids::optionAnalogOutput},
         {},
         texts::optionInformation},
        {&ParameterValues::currentDetectOption,
         {ids::optionCurrentDetect},
         {},
         texts::optionInformation},
    };
    // Pairs a radio field with the group box whose caption names it. The radios themselves come
    // from the choice tables, so a field added here but found in neither table gets no place, and
    // placeOf answers nullopt for it.
    const std::pair<std::int16_t ParameterValues::*, int> radioGroups[] = {
        {&ParameterValues::fuseBlownAlarm, ids::fuseBlownGroup},
        {&ParameterValues::powerFaultAlarm, ids::powerFaultGroup},
        {&ParameterValues::currentFaultAlarm, ids::currentFaultGroup},
        {&ParameterValues::hardwareFaultAlarm, ids::hardwareFaultGroup},
        {&ParameterValues::temperatureFaultAlarm, ids::temperatureFaultGroup},
        {&ParameterValues::heaterBreakAlarm, ids::heaterBreakGroup},
        {&ParameterValues::do1Function, ids::do1Group},
        {&ParameterValues::do2Function, ids::do2Group},
        {&ParameterValues::di1ManualMode, ids::di1Group},
        {&ParameterValues::di2ExeMode, ids::di2Group},
        {&ParameterValues::di3StartupLimit, ids::di3Group},
        {&ParameterValues::analogInputMode, ids::analogInputGroup},
        {&ParameterValues::analogOutputMode, ids::analogOutputGroup},
        {&ParameterValues::controlInputRange, ids::controlInputGroup},
        {&ParameterValues::powerDipFunction, ids::powerDipGroup},
    };
    using Choices = std::span<const radios::IndexedChoice>;
    for (const auto& [field, groupId] : radioGroups) {
        // Viewing both tables as spans of one type lets a single loop walk them, whatever their
        // lengths.
        for (const Choices choices : {Choices(radios::alarms), Choices(radios::others)}) {
            for (const radios::IndexedChoice& choice : choices) {
                // The search does not stop at a match: a field listed twice would get two places,
                // of which placeOf returns the first.
                if (choice.field != field) continue;
                FieldPlace place{field, radiosOf(choice.radios), {groupId}};
                // The current/voltage pair only shows which kind the range is.
                if (field == &ParameterValues::controlInputRange) {
                    // With these two ids in the list, fieldOfControl also leads from the
                    // current/voltage pair to the input range.
                    place.controls.push_back(ids::controlInputCurrent);
                    place.controls.push_back(ids::controlInputVoltage);
                }
                places.push_back(place);
            }
        }
    }
    return places;
}

const std::vector<FieldPlace>& places() {
    // A local static is initialised once, on the first call, even when threads race for it. The
    // reference returned stays valid afterwards because the table is const and never rebuilt.
    static const std::vector<FieldPlace> all = buildPlaces();
    return all;
}

}  // namespace

std::optional<FieldPlace> placeOf(Field field) {
    for (const FieldPlace& place : places()) {
        // Variants are equal when they hold the same alternative and the same member pointer, so a
        // signed field never matches an option word.
        if (place.field == field) return place;
    }
    return std::nullopt;
}

std::optional<Field> fieldOfControl(int controlId) {
    for (const FieldPlace& place : places()) {
        // Searches the controls, not the caption ids: the heater break up-down leads to
        // heaterBreakCurrent, its label to nothing. If an id stood in two places, the earlier one
        // would win.
        if (std::find(place.controls.begin(), place.controls.end(), controlId) !=
            place.controls.end()) {
            return place.field;
        }
    }
    return std::nullopt;
}

std::string controlCaption(int controlId, model::DeviceModel model) {
    for (const layout::CaptionRow& row : layout::captions()) {
        // A layout row settles the caption by itself; the template is not asked, whatever the row
        // holds for this model.
        if (row.id == controlId) return row.perModel[layout::column(model)];
    }
    for (const TemplateControl& placed : formTemplate()) {
        // A control without text has a null pointer here, from which a std::string must not be
        // built, so it is skipped and the caption ends up empty.
        if (placed.id == controlId && placed.text) return placed.text;
    }
    return {};
}

std::string captionOf(Field field, model::DeviceModel model) {
    const std::optional<FieldPlace> place = placeOf(field);
    if (!place) return {};
    // The fixed caption may be null as well, hence the fallback to "".
    if (place->captionIds.empty()) return place->fixedCaption ? place->fixedCaption : "";
    std::string caption;
    for (const int id : place->captionIds) {
        // The blank goes in once there is text before it, so an empty first caption leaves no
        // leading blank. Captions "A" and "B" give "A B".
        if (!caption.empty()) caption += ' ';
        caption += controlCaption(id, model);
    }
    return caption;
}

}  // namespace kav::forms

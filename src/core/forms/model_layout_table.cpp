/*
 * Describes as data which controls are enabled or shown on each device model, and which captions
 * change with it. A reader takes the entries from rows() or captions(), picks one of three cells
 * with column(), and for rows passes that cell's condition to holds() with the current parameter
 * values. Nothing here touches a control, so a new model rule is mostly a change to the tables.
 */
#include "forms/model_layout_table.h"

#include "forms/form_ids.h"
#include "forms/form_texts.h"
#include "model/options.h"

namespace kav::forms::layout {

namespace {

using C = Condition;
using A = Aspect;

// The three conditions stand for the KAV40, the KAV30 and the KAV30E, in the order column()
// returns. For the power fault group, {on, cd, cd} means enabled on the KAV40 and dependent on the
// current detection option on the other two. Rows that depend on an option must agree with the
// control lists in input_rules.cpp, which apply the same dependency when the box is clicked. The
// vector is built at program start, so static initialisers in other source files must not read it.
const std::vector<Row> layoutRows{
    // Option information
    {A::enabled, {C::off, C::on, C::on}, {ids::optionSmallGroup, ids::optionCurrentDetect}},
    {A::enabled,
     {C::on, C::off, C::off},
     {ids::optionLargeGroup, ids::optionAnalogAuxInput, ids::optionAlarm2, ids::optionDigitalOutput,
      ids::optionAnalogOutput}},

    // Alarm assignment
    {A::enabled,
     {C::on, C::off, C::off},
     {ids::fuseBlownGroup, ids::fuseBlownAl1, ids::fuseBlownNon}},
    {A::enabled, {C::o2, C::off, C::off}, {ids::fuseBlownAl2}},
    {A::enabled,
     {C::on, C::cd, C::cd},
     {ids::powerFaultGroup, ids::powerFaultAl1, ids::powerFaultNon}},
    {A::enabled, {C::o2, C::off, C::off}, {ids::powerFaultAl2}},
    {A::enabled,
     {C::on, C::cd, C::cd},
     {ids::currentFaultGroup, ids::currentFaultAl1, ids::currentFaultNon}},
    {A::enabled, {C::o2, C::off, C::off}, {ids::currentFaultAl2}},
    {A::enabled,
     {C::on, C::cd, C::cd},
     {ids::hardwareFaultGroup, ids::hardwareFaultAl1, ids::hardwareFaultNon}},
    {A::enabled, {C::o2, C::off, C::off}, {ids::hardwareFaultAl2}},
    {A::enabled,
     {C::on, C::off, C::off},
     {ids::temperatureFaultGroup, ids::temperatureFaultAl1, ids::temperatureFaultNon}},
    {A::enabled, {C::o2, C::off, C::off}, {ids::temperatureFaultAl2}},
    {A::enabled,
     {C::on, C::cd, C::cd},
     {ids::heaterBreakGroup, ids::heaterBreakAl1, ids::heaterBreakNon, ids::heaterBreakCurrentLabel,
      ids::heaterBreakCurrentEdit, ids::heaterBreakCurrentUpDown, ids::heaterBreakCurrentUnit}},
    {A::enabled, {C::o2, C::off, C::off}, {ids::heaterBreakAl2}},

    // Current limiter
    {A::enabled,
     {C::on, C::cd, C::cd},
     {ids::currentLimiterGroup, ids::currentLimiterNumeric, ids::currentLimiterVr1,
      ids::currentLimiterVr2, ids::currentLimiterEdit, ids::currentLimiterUpDown}},
    {A::enabled, {C::on, C::off, C::off}, {ids::currentLimiterVr3}},

    // Digital inputs, digital outputs, start-up limiter, analog input and output
    {A::enabled,
     {C::on, C::off, C::off},
     {ids::di1Group, ids::di1Label, ids::di1Non, ids::di1Pos, ids::di1Inv}},
    {A::enabled,
     {C::on, C::off, C::off},
     {ids::di2Group, ids::di2Label, ids::di2Non, ids::di2Pos, ids::di2Inv}},
    {A::enabled, {C::on, C::off, C::off}, {ids::di3Group, ids::di3Label, ids::di3Non, ids::di3Pos}},
    {A::enabled,
     {C::o4, C::off, C::off},
     {ids::do1Group, ids::do1Non, ids::do1Sty, ids::do1Exe, ids::do1Hb, ids::do2Group, ids::do2Non,
      ids::do2Sty, ids::do2Exe, ids::do2Hb}},
    {A::enabled,
     {C::on, C::off, C::off},
     {ids::startupGroup, ids::startupLimiterLabel, ids::startupLimiterColon,
      ids::startupLimiterUnit, ids::startupTimeLabel, ids::startupTimeColon, ids::startupTimeUnit,
      ids::startupLimiterEdit, ids::startupTimeEdit, ids::startupLimiterUpDown,
      ids::startupTimeUpDown}},
    {A::enabled,
     {C::o1, C::off, C::off},
     {ids::analogInputGroup, ids::analogInputNon, ids::analogInputGain}},
    {A::enabled,
     {C::o8, C::off, C::off},
     {ids::analogOutputGroup, ids::analogOutputOutp, ids::analogOutputInpt}},

    // Scaling
    {A::enabled,
     {C::o8, C::off, C::on},
     {ids::scalingGroup, ids::scaleLowLabel, ids::scaleHighLabel, ids::scaleLowEdit,
      ids::scaleHighEdit, ids::scaleLowUpDown, ids::scaleHighUpDown}},
    {A::enabled, {C::o8, C::off, C::off}, {ids::scaleLowColon, ids::scaleHighColon}},

    // Slow-up and slow-down
    {A::shown,
     {C::on, C::off, C::on},
     {ids::slowDownEdit, ids::slowDownUpDown, ids::slowDownLabel, ids::slowDownColon,
      ids::slowDownUnit}},

    // Control input and momentary power interruption
    {A::enabled, {C::on, C::on, C::off}, {ids::controlInputGroup}},
    {A::shown, {C::on, C::off, C::off}, {ids::controlInputCurrent, ids::controlInputVoltage}},
    {A::enabled, {C::currentType, C::on, C::off}, {ids::controlInput4to20mA}},
    {A::enabled, {C::currentType, C::off, C::off}, {ids::controlInput0to20mA}},
    {A::enabled,
     {C::voltageType, C::off, C::off},
     {ids::controlInput0to1V, ids::controlInput1to5V, ids::controlInput0to10V,
      ids::controlInputPotentiometer, ids::controlInputVoltagePulse}},
    {A::enabled, {C::voltageType, C::on, C::off}, {ids::controlInputContact}},
    {A::enabled,
     {C::on, C::on, C::on},
     {ids::powerDipGroup, ids::powerDipLabel, ids::powerDipOff, ids::powerDipOn}},
};

// Uses the same column order as the rows. On the KAV30 the slow-up texts become the rate limit,
// matching the row above that hides the slow-down controls there.
const CaptionRow captionRows[] = {
    {ids::optionSmallGroup, {texts::kav30, texts::kav30, texts::kav30e}},
    {ids::scalingGroup,
     {texts::analogOutputScaling, texts::analogOutputScaling, texts::controlInputScaling}},
    {ids::slowGroup, {texts::slowUpDown, texts::rateLimit, texts::slowUpDown}},
    {ids::slowUpLabel, {texts::slowUp, texts::rateLimit, texts::slowUp}},
    {ids::controlInput4to20mA, {texts::range4to20mA, texts::linear, texts::linear}},
};

}  // namespace

int column(model::DeviceModel model) {
    // The model goes through layoutModel first, so the column depends on its result and not
    // directly on the argument.
    switch (model::layoutModel(model)) {
        case model::DeviceModel::KAV40:
            return 0;
        case model::DeviceModel::KAV30:
            return 1;
        // Models other than the two named above share the last column, which carries the KAV30E
        // caption.
        default:
            return 2;
    }
}

// Evaluates one cell against the values passed in, so the answer can change whenever an option or
// the input range does; a result should not be kept across such a change.
bool holds(Condition condition, const model::ParameterValues& values) {
    using namespace model::options;
    switch (condition) {
        case C::on:
            return true;
        case C::off:
            return false;
        case C::o1:
            return has(values.optionFlags, analogAuxInput);
        case C::o2:
            return has(values.optionFlags, alarmOutput2);
        case C::o4:
            return has(values.optionFlags, digitalOutput);
        case C::o8:
            return has(values.optionFlags, analogOutput);
        case C::cd:
            // Current detection has a field of its own, separate from the flags that the o
            // conditions test.
            return has(values.currentDetectOption, currentDetection);
        case C::currentType:
            // Codes 0 and 1 are current ranges and 2 upwards are voltage ranges. The two
            // conditions are exact opposites, so one of them holds for every code.
            return values.controlInputRange < 2;
        case C::voltageType:
            return values.controlInputRange >= 2;
    }
    // Reached only by a value outside the enumeration. The switch has no default, which lets a
    // compiler warn when a new condition is left out.
    return false;
}

// Returns a reference to the one static table, so callers need no copy and may keep it for the
// whole run.
const std::vector<Row>& rows() { return layoutRows; }

std::span<const CaptionRow> captions() { return captionRows; }

Range currentLimiterRange(model::DeviceModel model) {
    // The KAV30E starts at 10 because it has no off setting. The others start at 0, which on the
    // KAV40 means off; there currentLimiterStep carries the up-down over the gap from 1 to 9.
    return column(model) == 2 ? Range{10, 120} : Range{0, 120};
}

}  // namespace kav::forms::layout

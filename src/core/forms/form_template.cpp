/*
 * Describes the form as constant data: one table gives the controls with kind, id, caption,
 * rectangle and radio set, the other the order in which the keyboard reaches them. Both tables
 * name controls through the shared ids, and two functions hand them out as read-only views.
 * Controls that no code addresses carry id 0, which therefore occurs many times and cannot be used
 * to look one up. An up-down has an empty rectangle and names its edit field in the last member
 * instead. Adding an input control means adding it to both tables.
 */
#include "forms/form_template.h"

#include <array>

#include "forms/form_ids.h"
#include "forms/form_texts.h"

namespace kav::forms {

namespace {

using K = ControlKind;
using S = RadioSet;
namespace t = texts;

// By area, top left to bottom right; the form creates the group boxes before the rest.
constexpr TemplateControl templateControls[] = {
    // Group boxes
    {K::group, 0, t::keyLock, 6, 6, 43, 97},
    {K::group, 0, t::alarmAssignment, 51, 6, 327, 97},
    {K::group, 0, t::gradientLower, 6, 107, 63, 75},
    {K::group, 0, t::gradientUpperSelect, 72, 107, 77, 75},
    {K::group, 0, t::gradientUpperSetting, 152, 107, 53, 75},
    {K::group, ids::slowGroup, t::slowUpDown, 208, 107, 99, 75},
    {K::group, ids::currentLimiterGroup, t::currentLimiter, 311, 107, 67, 75},
    {K::group, ids::do1Group, t::do1, 6, 187, 41, 65},
    {K::group, ids::do2Group, t::do2, 50, 187, 41, 65},
    {K::group, ids::di1Group, t::di1, 94, 187, 41, 65},
    {K::group, ids::di2Group, t::di2, 138, 187, 41, 65},
    {K::group, ids::di3Group, t::di3, 182, 187, 41, 65},
    {K::group, ids::startupGroup, t::startupLimiter, 226, 187, 152, 65},
    {K::group, ids::analogInputGroup, t::analogInput, 6, 257, 41, 54},
    {K::group, ids::analogOutputGroup, t::analogOutput, 50, 257, 41, 54},
    {K::group, ids::scalingGroup, t::analogOutputScaling, 94, 257, 108, 54},
    {K::group, ids::controlInputGroup, t::controlInput, 205, 257, 132, 54},
    {K::group, ids::powerDipGroup, t::powerDip, 340, 257, 38, 54},
    {K::group, 0, t::optionInformation, 6, 314, 371, 47},
    {K::group, ids::optionSmallGroup, t::kav30, 12, 328, 80, 29},
    {K::group, ids::optionLargeGroup, t::kav40, 100, 328, 272, 29},

    // Key lock
    {K::icon, ids::iconKeyLock, ":/icons/155.png", 18, 30, 0, 0},
    {K::radio, ids::keyLockOff, t::off, 14, 56, 30, 10, S::keyLock},
    {K::radio, ids::keyLockOn, t::on, 14, 70, 30, 10, S::keyLock},

    // Alarm assignment
    {K::group, ids::fuseBlownGroup, t::fuseBlown, 54, 18, 43, 82},
    {K::icon, ids::iconFuseBlown, ":/icons/157.png", 66, 30, 0, 0},
    {K::radio, ids::fuseBlownAl1, t::al1, 62, 56, 32, 10, S::fuseBlown},
    {K::radio, ids::fuseBlownAl2, t::al2, 62, 70, 32, 10, S::fuseBlown},
    {K::radio, ids::fuseBlownNon, t::non, 62, 84, 32, 10, S::fuseBlown},
    {K::group, ids::powerFaultGroup, t::powerFault, 99, 18, 43, 82},
    {K::icon, ids::iconPowerFault, ":/icons/159.png", 111, 30, 0, 0},
    {K::radio, ids::powerFaultAl1, t::al1, 107, 56, 32, 10, S::powerFault},
    {K::radio, ids::powerFaultAl2, t::al2, 107, 70, 32, 10, S::powerFault},
    {K::radio, ids::powerFaultNon, t::non, 107, 84, 32, 10, S::powerFault},
    {K::group, ids::currentFaultGroup, t::currentFault, 144, 18, 43, 82},
    {K::icon, ids::iconCurrentFault, ":/icons/162.png", 156, 30, 0, 0},
    {K::radio, ids::currentFaultAl1, t::al1, 152, 56, 32, 10, S::currentFault},
    {K::radio, ids::currentFaultAl2, t::al2, 152, 70, 32, 10, S::currentFault},
    {K::radio, ids::currentFaultNon, t::non, 152, 84, 32, 10, S::currentFault},
    {K::group, ids::hardwareFaultGroup, t::hardwareFault, 189, 18, 43, 82},
    {K::icon, ids::iconHardwareFault, ":/icons/158.png", 201, 30, 0, 0},
    {K::radio, ids::hardwareFaultAl1, t::al1, 197, 56, 32, 10, S::hardwareFault},
    {K::radio, ids::hardwareFaultAl2, t::al2, 197, 70, 32, 10, S::hardwareFault},
    {K::radio, ids::hardwareFaultNon, t::non, 197, 84, 32, 10, S::hardwareFault},
    {K::group, ids::temperatureFaultGroup, t::temperatureFault, 234, 18, 43, 82},
    {K::icon, ids::iconTemperatureFault, ":/icons/160.png", 246, 30, 0, 0},
    {K::radio, ids::temperatureFaultAl1, t::al1, 242, 56, 32, 10, S::temperatureFault},
    {K::radio, ids::temperatureFaultAl2, t::al2, 242, 70, 32, 10, S::temperatureFault},
    {K::radio, ids::temperatureFaultNon, t::non, 242, 84, 32, 10, S::temperatureFault},
    {K::group, ids::heaterBreakGroup, t::heaterBreak, 279, 18, 96, 82},
    {K::icon, ids::iconHeaterBreak, ":/icons/161.png", 288, 30, 0, 0},
    {K::radio, ids::heaterBreakAl1, t::al1, 284, 56, 30, 10, S::heaterBreak},
    {K::radio, ids::heaterBreakAl2, t::al2, 284, 70, 30, 10, S::heaterBreak},
    {K::radio, ids::heaterBreakNon, t::non, 284, 84, 30, 10, S::heaterBreak},
    {K::label, ids::heaterBreakCurrentLabel, t::heaterBreakCurrent, 316, 32, 58, 10},
    {K::digitsEdit, ids::heaterBreakCurrentEdit, nullptr, 320, 52, 40, 13},
    {K::upDown, ids::heaterBreakCurrentUpDown, nullptr, 0, 0, 0, 0, S::none,
     ids::heaterBreakCurrentEdit},
    {K::label, ids::heaterBreakCurrentUnit, t::percentUnit, 330, 70, 30, 10},

    // Gradient lower limit
    {K::radio, ids::gradientLowerNumeric, t::numeric, 12, 119, 40, 10, S::gradientLower},
    {K::digitsEdit, ids::gradientLowerEdit, nullptr, 12, 131, 46, 13},
    {K::upDown, ids::gradientLowerUpDown, nullptr, 0, 0, 0, 0, S::none, ids::gradientLowerEdit},
    {K::label, 0, t::tenthPercent, 12, 147, 54, 10},
    {K::radio, ids::gradientLowerVr1, t::vr1, 12, 163, 26, 10, S::gradientLower},
    {K::radio, ids::gradientLowerVr2, t::vr2, 40, 163, 26, 10, S::gradientLower},

    // Gradient upper limit selection and setting
    {K::radio, ids::gradientUpperSettingOnly, t::settingOnly, 77, 119, 70, 10,
     S::gradientUpperSelect},
    {K::radio, ids::gradientUpperVr1, t::vr1, 77, 134, 30, 10, S::gradientUpperSelect},
    {K::label, 0, t::settingTimesVr1, 79, 145, 69, 10},
    {K::radio, ids::gradientUpperVr2, t::vr2, 77, 157, 30, 10, S::gradientUpperSelect},
    {K::label, 0, t::settingTimesVr2, 79, 168, 69, 10},
    {K::digitsEdit, ids::gradientUpperEdit, nullptr, 158, 131, 42, 13},
    {K::upDown, ids::gradientUpperUpDown, nullptr, 0, 0, 0, 0, S::none, ids::gradientUpperEdit},
    {K::label, 0, t::tenthPercent, 158, 147, 46, 10},

    // Slow-up / slow-down
    {K::label, ids::slowUpLabel, t::slowUp, 213, 126, 38, 10},
    {K::label, 0, t::colon, 251, 126, 6, 10},
    {K::digitsEdit, ids::slowUpEdit, nullptr, 258, 124, 44, 13},
    {K::upDown, ids::slowUpUpDown, nullptr, 0, 0, 0, 0, S::none, ids::slowUpEdit},
    {K::label, 0, t::tenthSecond, 258, 139, 48, 10},
    {K::label, ids::slowDownLabel, t::slowDown, 213, 155, 38, 10},
    {K::label, ids::slowDownColon, t::colon, 251, 155, 6, 10},
    {K::textEdit, ids::slowDownEdit, nullptr, 258, 153, 44, 13},
    {K::upDown, ids::slowDownUpDown, nullptr, 0, 0, 0, 0, S::none, ids::slowDownEdit},
    {K::label, ids::slowDownUnit, t::tenthSecond, 258, 168, 48, 10},

    // Current limiter
    {K::radio, ids::currentLimiterNumeric, t::numeric, 316, 118, 40, 10, S::currentLimiter},
    {K::textEdit, ids::currentLimiterEdit, nullptr, 316, 130, 44, 13},
    {K::upDown, ids::currentLimiterUpDown, nullptr, 0, 0, 0, 0, S::none, ids::currentLimiterEdit},
    {K::radio, ids::currentLimiterVr1, t::vr1, 316, 146, 30, 10, S::currentLimiter},
    {K::radio, ids::currentLimiterVr2, t::vr2, 316, 157, 30, 10, S::currentLimiter},
    {K::radio, ids::currentLimiterVr3, t::vr3, 316, 168, 30, 10, S::currentLimiter},
    {K::icon, ids::iconCurrentLimiter, ":/icons/163.png", 354, 149, 0, 0},

    // Digital outputs
    {K::radio, ids::do1Non, t::non, 13, 198, 30, 10, S::do1},
    {K::radio, ids::do1Sty, t::sty, 13, 211, 30, 10, S::do1},
    {K::radio, ids::do1Exe, t::exe, 13, 224, 30, 10, S::do1},
    {K::radio, ids::do1Hb, t::hb, 13, 237, 30, 10, S::do1},
    {K::radio, ids::do2Non, t::non, 57, 198, 30, 10, S::do2},
    {K::radio, ids::do2Sty, t::sty, 57, 211, 30, 10, S::do2},
    {K::radio, ids::do2Exe, t::exe, 57, 224, 30, 10, S::do2},
    {K::radio, ids::do2Hb, t::hb, 57, 237, 30, 10, S::do2},

    // Digital inputs
    {K::radio, ids::di1Non, t::non, 101, 198, 30, 10, S::di1},
    {K::radio, ids::di1Pos, t::pos, 101, 211, 30, 10, S::di1},
    {K::radio, ids::di1Inv, t::inv, 101, 224, 30, 10, S::di1},
    {K::label, ids::di1Label, t::manualOperation, 97, 239, 37, 10},
    {K::radio, ids::di2Non, t::non, 145, 198, 30, 10, S::di2},
    {K::radio, ids::di2Pos, t::pos, 145, 211, 30, 10, S::di2},
    {K::radio, ids::di2Inv, t::inv, 145, 224, 30, 10, S::di2},
    {K::label, ids::di2Label, t::exeSetting, 141, 239, 37, 10},
    {K::radio, ids::di3Non, t::non, 189, 198, 30, 10, S::di3},
    {K::radio, ids::di3Pos, t::pos, 189, 211, 30, 10, S::di3},
    {K::label, ids::di3Label, t::startupLimit, 185, 239, 37, 10},

    // Start-up limiter
    {K::icon, ids::iconStartupLimiter, ":/icons/165.png", 230, 203, 0, 0},
    {K::label, ids::startupLimiterLabel, t::outputLimiter, 251, 203, 40, 10},
    {K::label, ids::startupLimiterColon, t::colon, 291, 203, 6, 10},
    {K::digitsEdit, ids::startupLimiterEdit, nullptr, 297, 201, 37, 13},
    {K::upDown, ids::startupLimiterUpDown, nullptr, 0, 0, 0, 0, S::none, ids::startupLimiterEdit},
    {K::label, ids::startupLimiterUnit, t::tenthPercent, 336, 203, 41, 10},
    {K::label, ids::startupTimeLabel, t::limiterTime, 251, 227, 40, 10},
    {K::label, ids::startupTimeColon, t::colon, 291, 227, 6, 10},
    {K::digitsEdit, ids::startupTimeEdit, nullptr, 297, 225, 37, 13},
    {K::upDown, ids::startupTimeUpDown, nullptr, 0, 0, 0, 0, S::none, ids::startupTimeEdit},
    {K::label, ids::startupTimeUnit, t::tenthSecond, 336, 227, 41, 10},

    // Analog input and output
    {K::radio, ids::analogInputNon, t::nonUpper, 12, 272, 32, 10, S::analogInput},
    {K::radio, ids::analogInputGain, t::gain, 12, 288, 32, 10, S::analogInput},
    {K::radio, ids::analogOutputOutp, t::outp, 56, 272, 32, 10, S::analogOutput},
    {K::radio, ids::analogOutputInpt, t::inpt, 56, 288, 32, 10, S::analogOutput},

    // Scaling
    {K::icon, ids::iconScaling, ":/icons/164.png", 99, 274, 0, 0},
    {K::label, ids::scaleLowLabel, t::lowerValue, 121, 272, 22, 10},
    {K::label, ids::scaleLowColon, t::colon, 143, 272, 6, 10},
    {K::digitsEdit, ids::scaleLowEdit, nullptr, 150, 270, 46, 13},
    {K::upDown, ids::scaleLowUpDown, nullptr, 0, 0, 0, 0, S::none, ids::scaleLowEdit},
    {K::label, ids::scaleHighLabel, t::upperValue, 121, 290, 22, 10},
    {K::label, ids::scaleHighColon, t::colon, 143, 290, 6, 10},
    {K::digitsEdit, ids::scaleHighEdit, nullptr, 150, 288, 46, 13},
    {K::upDown, ids::scaleHighUpDown, nullptr, 0, 0, 0, 0, S::none, ids::scaleHighEdit},

    // Control input: the pair sits on the group's top edge
    {K::radio, ids::controlInputCurrent, t::current, 240, 256, 25, 10, S::currentVoltage},
    {K::radio, ids::controlInputVoltage, t::voltage, 267, 256, 25, 10, S::currentVoltage},
    {K::radio, ids::controlInput4to20mA, t::range4to20mA, 211, 270, 40, 10, S::controlInput},
    {K::radio, ids::controlInput0to20mA, t::range0to20mA, 211, 283, 40, 10, S::controlInput},
    {K::radio, ids::controlInput0to1V, t::range0to1V, 253, 270, 34, 10, S::controlInput},
    {K::radio, ids::controlInput1to5V, t::range1to5V, 253, 283, 34, 10, S::controlInput},
    {K::radio, ids::controlInput0to10V, t::range0to10V, 253, 296, 34, 10, S::controlInput},
    {K::radio, ids::controlInputPotentiometer, t::potentiometer, 290, 270, 44, 10, S::controlInput},
    {K::radio, ids::controlInputContact, t::contact, 290, 283, 44, 10, S::controlInput},
    {K::radio, ids::controlInputVoltagePulse, t::voltagePulse, 290, 296, 44, 10, S::controlInput},

    // Momentary power interruption
    {K::label, ids::powerDipLabel, t::supportFunction, 344, 270, 32, 10},
    {K::radio, ids::powerDipOff, t::off, 346, 283, 28, 10, S::powerDip},
    {K::radio, ids::powerDipOn, t::on, 346, 296, 28, 10, S::powerDip},

    // Option information
    {K::check, ids::optionCurrentDetect, t::currentDetection, 18, 341, 72, 10},
    {K::check, ids::optionAnalogAuxInput, t::analogAuxInput, 106, 341, 68, 10},
    {K::check, ids::optionAlarm2, t::alarmOutput2, 176, 341, 48, 10},
    {K::check, ids::optionDigitalOutput, t::digitalOutput, 226, 341, 76, 10},
    {K::check, ids::optionAnalogOutput, t::analogOutputOption, 304, 341, 62, 10},
};

// Left to right, top to bottom, row by row of the form: every radio group (Tab stops at its
// checked radio, the arrows move inside it) and every field and option box.
constexpr std::array tabOrder{
    // Key lock and alarm assignment
    ids::keyLockOff,
    ids::keyLockOn,  //
    ids::fuseBlownAl1,
    ids::fuseBlownAl2,
    ids::fuseBlownNon,  //
    ids::powerFaultAl1,
    ids::powerFaultAl2,
    ids::powerFaultNon,  //
    ids::currentFaultAl1,
    ids::currentFaultAl2,
    ids::currentFaultNon,  //
    ids::hardwareFaultAl1,
    ids::hardwareFaultAl2,
    ids::hardwareFaultNon,  //
    ids::temperatureFaultAl1,
    ids::temperatureFaultAl2,
    ids::temperatureFaultNon,  //
    ids::heaterBreakAl1,
    ids::heaterBreakAl2,
    ids::heaterBreakNon,          //
    ids::heaterBreakCurrentEdit,  //
    // Gradients, slow-up/down, current limiter
    ids::gradientLowerNumeric,
    ids::gradientLowerVr1,
    ids::gradientLowerVr2,   //
    ids::gradientLowerEdit,  //
    ids::gradientUpperSettingOnly,
    ids::gradientUpperVr1,
    ids::gradientUpperVr2,  //
    ids::gradientUpperEdit,
    ids::slowUpEdit,
    ids::slowDownEdit,  //
    ids::currentLimiterNumeric,
    ids::currentLimiterVr1,
    ids::currentLimiterVr2,  //
    ids::currentLimiterVr3,
    ids::currentLimiterEdit,  //
    // Digital outputs and inputs, start-up limiter
    ids::do1Non,
    ids::do1Sty,
    ids::do1Exe,
    ids::do1Hb,  //
    ids::do2Non,
    ids::do2Sty,
    ids::do2Exe,
    ids::do2Hb,  //
    ids::di1Non,
    ids::di1Pos,
    ids::di1Inv,  //
    ids::di2Non,
    ids::di2Pos,
    ids::di2Inv,  //
    ids::di3Non,
    ids::di3Pos,  //
    ids::startupLimiterEdit,
    ids::startupTimeEdit,  //
    // Analog input and output, scaling, control input, power interruption
    ids::analogInputNon,
    ids::analogInputGain,  //
    ids::analogOutputOutp,
    ids::analogOutputInpt,  //
    ids::scaleLowEdit,
    ids::scaleHighEdit,  //
    ids::controlInputCurrent,
    ids::controlInputVoltage,  //
    ids::controlInput4to20mA,
    ids::controlInput0to20mA,
    ids::controlInput0to1V,  //
    ids::controlInput1to5V,
    ids::controlInput0to10V,
    ids::controlInputPotentiometer,  //
    ids::controlInputContact,
    ids::controlInputVoltagePulse,  //
    ids::powerDipOff,
    ids::powerDipOn,  //
    // Options
    ids::optionCurrentDetect,
    ids::optionAnalogAuxInput,
    ids::optionAlarm2,  //
    ids::optionDigitalOutput,
    ids::optionAnalogOutput,
};

}  // namespace

// The view points at a table with static storage, so it stays valid for the whole run and nothing
// is copied. Positions count from the form's corner, not from the enclosing box: fuseBlownAl1
// spans 62 to 94 across, inside its box at 54 to 97. The radio set, not the box, says which radios
// belong together; the current/voltage pair and the eight input types share a box but form two
// sets, so each can have its own checked radio. Outer boxes come before the boxes nested in them,
// and icons give a position but no size.
std::span<const TemplateControl> formTemplate() { return templateControls; }

// Also a view of static data. It lists the radios, edit fields and option boxes; group boxes,
// labels, icons and up-downs are absent. The radios of a group stand next to each other, with a
// related field before or after the whole group, so the order cannot be taken from the template:
// there gradientLowerEdit comes between the numeric radio and VR1, as on the form, while here it
// follows VR2. The array takes its length from the entries, so adding an id needs no count to be
// changed.
std::span<const int> formTabOrder() { return tabOrder; }

}  // namespace kav::forms

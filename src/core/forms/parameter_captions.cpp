/*
 * Builds the display name and unit of a parameter from the captions around its control on the
 * form. The lookup goes by the catalogue row's member pointer: the matching table entry yields a
 * group part and an own part, each is resolved to text for the given model, and each text is then
 * split into a name and a bracketed unit. The two names are joined, and the unit comes from the
 * entry's label or from the captions. A parameter without an entry keeps its catalogue label.
 */
#include "forms/parameter_captions.h"

#include <vector>

#include "forms/form_ids.h"
#include "forms/field_places.h"
#include "forms/form_texts.h"
#include "model/parameter_meaning.h"

namespace kav::forms {

namespace {

using model::ParameterValues;
using Field = std::int16_t ParameterValues::*;

// A caption on the form: a control's (which a layout may change per model) or, for the few
// boxes that rules never name, its fixed text.
struct Part {
    // Zero marks a part without a control, so `text` decides; a part left at both defaults
    // resolves to an empty string.
    int id = 0;
    const char* text = nullptr;
};

struct CaptionEntry {
    // The lookup key, compared with the catalogue row's own member pointer, so neither labels nor
    // row positions matter to the match.
    Field field;
    Part group;
    Part own;
    const char* unitLabel = nullptr;  // the label beside the field; null: the caption's own
};

Part id(int controlId) { return {controlId, nullptr}; }
Part text(const char* fixed) { return {0, fixed}; }

// The first entry whose field matches is used, so a second entry for the same field would never be
// reached. An empty group part leaves the own name standing alone.
const std::vector<CaptionEntry>& captionTable() {
    namespace t = texts;
    static const std::vector<CaptionEntry> table = {
        {&ParameterValues::keyLock, {}, text(t::keyLock)},
        {&ParameterValues::fuseBlownAlarm, text(t::alarmAssignment), id(ids::fuseBlownGroup)},
        {&ParameterValues::powerFaultAlarm, text(t::alarmAssignment), id(ids::powerFaultGroup)},
        {&ParameterValues::currentFaultAlarm, text(t::alarmAssignment), id(ids::currentFaultGroup)},
        {&ParameterValues::hardwareFaultAlarm, text(t::alarmAssignment),
         id(ids::hardwareFaultGroup)},
        {&ParameterValues::temperatureFaultAlarm, text(t::alarmAssignment),
         id(ids::temperatureFaultGroup)},
        {&ParameterValues::heaterBreakAlarm, text(t::alarmAssignment), id(ids::heaterBreakGroup)},
        {&ParameterValues::heaterBreakCurrent,
         {},
         id(ids::heaterBreakCurrentLabel),
         t::percentUnit},
        {&ParameterValues::do1Function, {}, id(ids::do1Group)},
        {&ParameterValues::do2Function, {}, id(ids::do2Group)},
        {&ParameterValues::gradientLowerLimit, {}, text(t::gradientLower), t::tenthPercent},
        {&ParameterValues::gradientUpperSelect, {}, text(t::gradientUpperSelect)},
        {&ParameterValues::gradientUpperLimit, {}, text(t::gradientUpperSetting), t::tenthPercent},
        {&ParameterValues::slowUpTime, {}, id(ids::slowUpLabel), t::tenthSecond},
        {&ParameterValues::slowDownTime, {}, id(ids::slowDownLabel), t::tenthSecond},
        {&ParameterValues::currentLimiter, {}, id(ids::currentLimiterGroup)},
        {&ParameterValues::di1ManualMode, id(ids::di1Group), id(ids::di1Label)},
        {&ParameterValues::di2ExeMode, id(ids::di2Group), id(ids::di2Label)},
        {&ParameterValues::di3StartupLimit, id(ids::di3Group), id(ids::di3Label)},
        {&ParameterValues::startupLimiter, id(ids::startupGroup), id(ids::startupLimiterLabel),
         t::tenthPercent},
        {&ParameterValues::startupLimiterTime, id(ids::startupGroup), id(ids::startupTimeLabel),
         t::tenthSecond},
        {&ParameterValues::analogInputMode, {}, id(ids::analogInputGroup)},
        {&ParameterValues::analogOutputMode, {}, id(ids::analogOutputGroup)},
        {&ParameterValues::scaleLow, id(ids::scalingGroup), id(ids::scaleLowLabel)},
        {&ParameterValues::scaleHigh, id(ids::scalingGroup), id(ids::scaleHighLabel)},
        {&ParameterValues::controlInputRange, {}, id(ids::controlInputGroup)},
        {&ParameterValues::powerDipFunction, id(ids::powerDipGroup), id(ids::powerDipLabel)},
    };
    return table;
}

std::string partCaption(const Part& part, model::DeviceModel model) {
    if (part.id == 0) return part.text ? part.text : "";
    return controlCaption(part.id, model);
}

// "電流ﾘﾐｯﾀ ( % )": the name before the bracket, the unit inside it.
struct Split {
    std::string_view name;
    std::string_view unit;
};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Looks for the last opening bracket, so an earlier pair stays in the name. In "A (B) ( % )" the
// name is "A (B)" and the unit "%"; the 2 taken off the length stands for the two brackets.
// Without a closing bracket at the very end the whole caption is the name, untrimmed. An empty
// caption finds no bracket, so back() is not reached on it.
Split split(std::string_view caption) {
    const std::size_t open = caption.rfind('(');
    if (open == std::string_view::npos || caption.back() != ')') return {caption, {}};
    const std::string_view unit = caption.substr(open + 1, caption.size() - open - 2);
    return {trimmed(caption.substr(0, open)), trimmed(unit)};
}

}  // namespace

ParameterCaption parameterCaption(const model::ParamEntry& row, model::DeviceModel model) {
    for (const CaptionEntry& entry : captionTable()) {
        if (entry.field != row.value) continue;
        // Both texts need names of their own: the splits below only view into them and are read
        // until the result is filled.
        const std::string groupText = partCaption(entry.group, model);
        const std::string ownText = partCaption(entry.own, model);
        const Split group = split(groupText);
        const Split own = split(ownText);
        ParameterCaption caption;
        if (!group.name.empty()) caption.text = std::string(group.name) + " ";
        caption.text += own.name;
        // A label beside the field wins even over a unit in the caption. Without one, the own
        // caption's unit comes first and the group's fills in when that is empty, as it can for
        // two fields sharing one group.
        caption.unit = entry.unitLabel ? split(entry.unitLabel).unit
                                       : (own.unit.empty() ? group.unit : own.unit);
        return caption;
    }
    return {std::string(model::trimmedLabel(row)), {}};
}

}  // namespace kav::forms

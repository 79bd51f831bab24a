#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "model/device_model.h"
#include "model/parameter_values.h"

// Where each stored field sits on the parameter form: the controls that show it and the
// caption the engineer reads beside them. Used to name a field in a message and to mark it.
namespace kav::forms {

// A stored value: a catalogue row's field or one of the option words.
using Field =
    std::variant<std::int16_t model::ParameterValues::*, std::uint16_t model::ParameterValues::*>;

struct FieldPlace {
    Field field;
    // The edit field with its up-down, or the radio buttons, or the option boxes.
    std::vector<int> controls;
    // Caption controls (group box, label), joined by a blank; empty: `fixedCaption`.
    std::vector<int> captionIds;
    const char* fixedCaption = nullptr;
};

// The form's place of a field; nullopt for a field the form does not show.
std::optional<FieldPlace> placeOf(Field field);
// The field a control shows (any of its controls), if any.
std::optional<Field> fieldOfControl(int controlId);
// The caption of a field as the form shows it for the model.
std::string captionOf(Field field, model::DeviceModel model);
// A control's caption for the model: the layout's per-model text, else the template's.
std::string controlCaption(int controlId, model::DeviceModel model);

}  // namespace kav::forms

#pragma once

#include "forms/form_controls.h"
#include "model/device_model.h"
#include "model/parameter_values.h"

// The whole-form passes between the store and the controls, and the per-model layout.
namespace kav::forms {

// Every field of the store into its controls, ending with applyVrExclusivity.
void showValues(FormControls& controls, const model::ParameterValues& values,
                model::DeviceModel currentModel);
// Every group back into the store, enabled or not; changes no control.
void collectValues(const FormControls& controls, model::ParameterValues& values,
                   model::DeviceModel currentModel);
// The knobs VR1 and VR2 drive one function each; on the KAV40 VR3 shares DI-1's terminal.
// Only enables and disables.
void applyVrExclusivity(FormControls& controls, model::DeviceModel currentModel);
// The per-model enabling, visibility, captions and current limiter range.
void applyLayoutTable(FormControls& controls, const model::ParameterValues& values,
                      model::DeviceModel model);
// The up-down ranges the form starts with.
void setInitialRanges(FormControls& controls);

}  // namespace kav::forms

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "forms/form_controls.h"
#include "model/device_model.h"
#include "model/parameter_values.h"

// The rules that run while the user works on the parameter form: radio clicks, option boxes,
// numeric entries and up-down steps. They compare with the store but never write it, and
// correct out-of-range input silently by replacing the field's text.
namespace kav::forms {

// Where a rule reports that the form now differs from the store.
class FormDocument {
public:
    virtual ~FormDocument() = default;
    virtual void setModified() = 0;
    virtual void updateTitle() = 0;
};

struct FieldLimits {
    int lowest;
    int highest;
};

// The limits of a field with a change rule (1228, 1231, 1301, 1247, 1248, 1249, 1250).
std::optional<FieldLimits> fieldLimits(int editId, model::DeviceModel model);

// The lowest setting of the current limiter other than 0 ("off"): 10, or 0 on the KAV30.
int currentLimiterLowest(model::DeviceModel model);
// The text that replaces a current limiter number while it is typed: above 120 gives "120".
// A number below the lowest setting may be the first digit of a valid one: the leaving rule
// settles it.
std::optional<int> currentLimiterWhileTyping(int typed);
// On leaving: below the lowest setting gives "10" on the KAV30E and "off" elsewhere (as 0).
struct LimiterLeaving {
    std::optional<std::string> replacement;
    int value;
};
LimiterLeaving currentLimiterOnLeaving(int typed, model::DeviceModel model);

// The current limiter up-down's step from the number shown: off steps straight to 10 and 10
// steps straight down to off.
struct LimiterStep {
    int delta;
    bool positionToZero;
};
LimiterStep currentLimiterStep(int shown, int delta);

// The value a radio of a plain group stands for, with the store field it is compared with.
struct RadioMeaning {
    std::int16_t model::ParameterValues::*field;
    int value;
};
std::optional<RadioMeaning> plainRadioMeaning(int radioId, model::DeviceModel model);
// True when the radio now checked differs from what the store holds.
bool plainRadioDiffers(int radioId, const model::ParameterValues& values, model::DeviceModel model);

// The controls whose enabled state follows an option box's tick.
std::span<const int> controlsFollowing(int optionBoxId);

class InputRules {
public:
    InputRules(FormControls& controls, const model::ParameterValues& values,
               const model::DeviceModel& currentModel, FormDocument& document);

    void setFormReady(bool ready) { formReady_ = ready; }
    bool formReady() const { return formReady_; }

    // A click on a radio button or an option check box, after its mark has changed.
    void clicked(int id);
    // `byTyping`: the engineer's keys changed it, not the program or an up-down step.
    void textChanged(int editId, bool byTyping = false);
    void focusLeft(int editId);
    // The step an up-down takes for a requested one (+1 up, -1 down).
    int stepRequested(int upDownId, int delta);

private:
    void plainRadio(int id);
    void gradientLowerRadio(int id);
    void currentLimiterRadio(int id);
    void currentVoltageSwitch(int id);
    void optionBox(int id);
    void fieldChanged(int editId, FieldLimits limits, bool byTyping);
    void fieldLeft(int editId);
    void currentLimiterChanged();
    void currentLimiterLeft();
    void gradientLowerLeft();
    void gradientUpperLeft();
    void markIf(bool differs);
    bool isChecked(int id) const { return controls_.isChecked(id); }
    int number(int editId) const { return fieldNumber(controls_, editId); }

    FormControls& controls_;
    const model::ParameterValues& values_;
    const model::DeviceModel& currentModel_;
    FormDocument& document_;
    bool formReady_ = false;
};

}  // namespace kav::forms

/*
 * Reads and sets form controls by id. The form template supplies the radio sets, and checkRadio
 * uses them to keep one radio of a set checked.
 */
#include "forms/form_controls.h"

#include "forms/edit_number.h"
#include "forms/form_template.h"

namespace kav::forms {

namespace {

RadioSet radioSetOf(int radioId) {
    for (const TemplateControl& placed : formTemplate()) {
        if (placed.id == radioId && placed.kind == ControlKind::radio) return placed.set;
    }
    return RadioSet::none;
}

}  // namespace

void uncheckGroupOf(FormControls& controls, int radioId) {
    const RadioSet set = radioSetOf(radioId);
    for (const TemplateControl& placed : formTemplate()) {
        if (placed.kind == ControlKind::radio && placed.set == set) {
            controls.setChecked(placed.id, false);
        }
    }
}

void checkRadio(FormControls& controls, int radioId) {
    // The unchecking includes this radio too, so it has to come before the check.
    uncheckGroupOf(controls, radioId);
    controls.setChecked(radioId, true);
}

int fieldNumber(const FormControls& controls, int editId) {
    // The wide reading keeps a typed 40000 as 40000 instead of 32767, so a caller can compare it
    // with a field's limits.
    return editNumberWide(controls.text(editId));
}

void showNumber(FormControls& controls, int editId, int value) {
    controls.setText(editId, std::to_string(value));
}

}  // namespace kav::forms

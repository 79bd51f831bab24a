#pragma once

#include <string>

namespace kav::forms {

// The parameter form's controls as the mapping and the input rules see them, by control id.
// The GUI adapter owns the widgets; tests use a plain record of states.
class FormControls {
public:
    virtual ~FormControls() = default;

    // Radio buttons and check boxes. Unchecking a radio leaves the rest of its group alone.
    virtual bool isChecked(int id) const = 0;
    virtual void setChecked(int id, bool checked) = 0;
    virtual void setEnabled(int id, bool enabled) = 0;
    virtual void setVisible(int id, bool visible) = 0;
    // An edit field's text, or the caption of a group box, label or radio; UTF-8.
    virtual std::string text(int id) const = 0;
    virtual void setText(int id, const std::string& text) = 0;
    virtual void setUpDownRange(int id, int minimum, int maximum) = 0;
    virtual void setUpDownPosition(int id, int position) = 0;
};

// Unchecks every radio of the radio's group, then checks it.
void checkRadio(FormControls& controls, int radioId);
void uncheckGroupOf(FormControls& controls, int radioId);
// The number an edit field holds (see editNumber).
int fieldNumber(const FormControls& controls, int editId);
void showNumber(FormControls& controls, int editId, int value);

}  // namespace kav::forms

/*
 * Keeps a form's controls and document in memory, so that input rules can run and be checked
 * without a window. Setters store into one record per control id and getters read it back for
 * assertions. A test connects onTextChanged to the rules, which setText then triggers, while
 * RecordingFormDocument counts the resulting notifications.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "forms/form_controls.h"
#include "forms/input_rules.h"

namespace kav::testing {

// The form's controls as plain records. Like an edit field, a text that changes raises the
// change hook (where the input rules listen).
class FakeFormControls : public forms::FormControls {
public:
    struct Control {
        bool checked = false;
        bool enabled = true;
        bool visible = true;
        std::string text;
        std::pair<int, int> range{0, 100};
        int position = 0;
    };

    bool isChecked(int id) const override { return at(id).checked; }
    void setChecked(int id, bool checked) override { controls_[id].checked = checked; }
    void setEnabled(int id, bool enabled) override { controls_[id].enabled = enabled; }
    void setVisible(int id, bool visible) override { controls_[id].visible = visible; }
    std::string text(int id) const override { return at(id).text; }
    void setText(int id, const std::string& text) override {
        // An unchanged text stops here, so a hook that sets the same text again does not recurse.
        // A control never set counts as empty: setting "" on it raises nothing, while "5" twice
        // raises the hook once.
        if (controls_[id].text == text) return;
        controls_[id].text = text;
        if (onTextChanged) onTextChanged(id);
    }
    void setUpDownRange(int id, int minimum, int maximum) override {
        controls_[id].range = {minimum, maximum};
    }
    void setUpDownPosition(int id, int position) override { controls_[id].position = position; }

    bool enabled(int id) const { return at(id).enabled; }
    std::pair<int, int> range(int id) const { return at(id).range; }
    int position(int id) const { return at(id).position; }

    std::function<void(int)> onTextChanged;

private:
    const Control& at(int id) const {
        // Reading an id that was never set gives these defaults (enabled, visible, range 0 to 100)
        // without adding a record to the map.
        static const Control none;
        const auto it = controls_.find(id);
        return it == controls_.end() ? none : it->second;
    }

    std::map<int, Control> controls_;
};

// Counts what the rules report.
struct RecordingFormDocument : forms::FormDocument {
    int marks = 0;
    int titles = 0;
    void setModified() override { ++marks; }
    void updateTitle() override { ++titles; }
};

}  // namespace kav::testing

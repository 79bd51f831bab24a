#pragma once

#include <QHash>
#include <QWidget>
#include <initializer_list>

#include "model/device_model.h"
#include "model/parameter_values.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace kav::gui {

class NumberEdit;
class UpDown;

// The client area of the main window: every control of the parameter set, by its control id.
// Values move only in whole-form passes; the form never writes the store while the user edits.
// The input rules attach to the controls from outside (typed accessors below, NumberEdit's
// focusLeft, UpDown's step filter) and report through changedAgainstStore.
class ParameterForm : public QWidget {
    Q_OBJECT
public:
    ParameterForm(model::ParameterValues& values, const model::DeviceModel& currentModel,
                  QWidget* parent = nullptr);

    void showValues();
    void collectValues();
    void applyVrExclusivity();
    // The per-model enabling, visibility, captions and ranges (step 4 of a model layout).
    void applyLayoutTable(model::DeviceModel model);
    void setFormReady(bool ready) { formReady_ = ready; }
    bool formReady() const { return formReady_; }

    // The control with the given dialog control id, or nullptr.
    QWidget* control(int id) const;
    QRadioButton* radio(int id) const;
    NumberEdit* edit(int id) const;
    UpDown* upDown(int id) const;
    QCheckBox* checkBox(int id) const;
    QGroupBox* groupBox(int id) const;
    QLabel* label(int id) const;
    // Every control id of the form.
    QList<int> controlIds() const { return controls_.keys(); }
    // The exclusive group a radio belongs to.
    QButtonGroup* radioGroup(int radioId) const;

signals:
    // A control rule found that what a control shows differs from the store.
    void changedAgainstStore();

private:
    void build();
    void setInitialRanges();

    bool isKav40() const;
    bool isChecked(int id) const;
    // Leaves every radio of the radio's group unchecked, the radio included.
    void uncheckGroupOf(int radioId);
    void checkRadio(int id);
    // Checks radios[value], or the last radio for a value outside 0..n-1.
    void checkByIndex(std::initializer_list<int> radios, int value);
    // Position of the first checked radio, or -1.
    int checkedIndex(std::initializer_list<int> radios) const;
    void setEnabled(int id, bool enabled);

    void showAlarm(std::int16_t value, int al1, int al2, int non, bool modelCoded);
    std::int16_t collectAlarm(int al1, int al2, bool modelCoded) const;

    model::ParameterValues& values_;
    const model::DeviceModel& currentModel_;
    bool formReady_ = false;
    QHash<int, QWidget*> controls_;
    QHash<int, QButtonGroup*> radioGroups_;
};

}  // namespace kav::gui

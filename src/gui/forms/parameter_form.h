#pragma once

#include <QWidget>

#include "model/device_model.h"
#include "model/parameter_values.h"

namespace kav::gui {

// The client area of the main window: every control of the parameter set, by its control id.
// Values move only in whole-form passes; the form never writes the store while the user edits.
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

signals:
    // A control rule found that what a control shows differs from the store.
    void changedAgainstStore();

private:
    model::ParameterValues& values_;
    const model::DeviceModel& currentModel_;
    bool formReady_ = false;
};

}  // namespace kav::gui

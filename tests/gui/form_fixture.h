#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QRadioButton>

#include "forms/form_ids.h"
#include "gui/forms/number_edit.h"
#include "gui/forms/parameter_form.h"
#include "model/device_model.h"
#include "model/parameter_values.h"

namespace kav::gui::forms::test {

// Catalogue defaults of the KAV40, the set the tool starts with.
inline model::ParameterValues defaultValues() {
    model::ParameterValues v;
    v.gradientUpperLimit = 1000;
    v.slowUpTime = 10;
    v.slowDownTime = 10;
    v.currentLimiter = 100;
    v.startupLimiter = 200;
    v.startupLimiterTime = 10;
    v.scaleHigh = 1000;
    v.powerDipFunction = 1;
    return v;
}

// A form over its own store, laid out the way the main window switches models.
struct FormUnderTest {
    explicit FormUnderTest(model::DeviceModel m, model::ParameterValues v = defaultValues())
        : values(v), currentModel(m) {}

    void layOut() {
        form.showValues();
        form.applyLayoutTable(currentModel);
        form.showValues();
    }
    void switchTo(model::DeviceModel m) {
        currentModel = m;
        layOut();
    }
    bool checked(int id) const { return form.radio(id)->isChecked(); }
    bool enabled(int id) const { return form.control(id)->isEnabled(); }
    QString text(int id) const { return form.edit(id)->text(); }

    model::ParameterValues values;
    model::DeviceModel currentModel;
    ParameterForm form{values, currentModel};
};

}  // namespace kav::gui::forms::test

#pragma once

#include <QHash>
#include <QWidget>
#include <vector>

#include "forms/field_places.h"
#include "forms/form_controls.h"
#include "forms/input_rules.h"
#include "model/device_model.h"
#include "model/parameter_values.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace kav::gui::forms {

class NumberEdit;
class UpDown;

// The client area of the main window: every control of the parameter set, by its control id.
// It owns the widgets and applies what the core's mapping and input rules decide; values move
// only in whole-form passes, and the form never writes the store while the user edits.
class ParameterForm : public QWidget,
                      private kav::forms::FormControls,
                      private kav::forms::FormDocument {
    Q_OBJECT
public:
    ParameterForm(model::ParameterValues& values, const model::DeviceModel& currentModel,
                  QWidget* parent = nullptr);

    void showValues();
    void collectValues();
    void applyVrExclusivity();
    // Frames these fields and describes their controls as not read; every other unread mark
    // goes.
    void showUnreadMarks(const std::vector<kav::forms::Field>& fields);
    int unreadMarkCount() const { return static_cast<int>(unread_.frames.size()); }
    // Frames these fields as differing from what the form was compared with, described as
    // `description`; every other difference mark goes.
    void showDifferenceMarks(const std::vector<kav::forms::Field>& fields,
                             const QString& description);
    int differenceMarkCount() const { return static_cast<int>(differing_.frames.size()); }
    // The per-model enabling, visibility, captions and ranges (step 4 of a model layout).
    void applyLayoutTable(model::DeviceModel model);
    // The keyboard focus on the first enabled field in tab order, its text selected, so that
    // typing replaces it.
    void focusFirstField();
    void setFormReady(bool ready) { rules_.setFormReady(ready); }
    bool formReady() const { return rules_.formReady(); }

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
    // An input rule found that what the controls show differs from the store.
    void changedAgainstStore();
    // An input rule has run and the title is to be rebuilt.
    void titleUpdateRequested();
    // The engineer changed the control: typed, stepped, clicked.
    void editedByUser(int controlId);

private:
    void build();
    void connectRules();
    void nameFieldsForAssistiveTools();

    // One kind of field mark: the fields, their frames and how a screen reader hears them.
    struct FieldMarks {
        std::vector<kav::forms::Field> fields;
        QString description;
        std::vector<QWidget*> frames;
    };
    template <typename Frame>
    void replaceMarks(FieldMarks& marks, const std::vector<kav::forms::Field>& fields,
                      const QString& description);
    // The union of the field's shown controls; null when none is shown.
    QRect areaOf(kav::forms::Field field) const;
    // Each marked control's accessible description names every mark it has.
    void describeMarkedControls();

    // kav::forms::FormControls
    bool isChecked(int id) const override;
    void setChecked(int id, bool checked) override;
    void setEnabled(int id, bool enabled) override;
    void setVisible(int id, bool visible) override;
    std::string text(int id) const override;
    void setText(int id, const std::string& text) override;
    void setUpDownRange(int id, int minimum, int maximum) override;
    void setUpDownPosition(int id, int position) override;

    // kav::forms::FormDocument
    void setModified() override { emit changedAgainstStore(); }
    void updateTitle() override { emit titleUpdateRequested(); }

    model::ParameterValues& values_;
    const model::DeviceModel& currentModel_;
    kav::forms::InputRules rules_;
    QHash<int, QWidget*> controls_;
    QHash<int, QButtonGroup*> radioGroups_;
    FieldMarks unread_;
    FieldMarks differing_;
    std::vector<int> describedControls_;
};

}  // namespace kav::gui::forms

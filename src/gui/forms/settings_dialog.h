#pragma once

#include <QDialog>
#include <QHash>
#include <map>
#include <string>
#include <vector>

#include "forms/setup_choices.h"
#include "forms/setup_template.h"
#include "tool_state.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;

namespace kav::gui::forms {

class NumberEdit;

// The communication settings dialog: shows the choices it is given and hands back what the
// user picked. It keeps nothing of its own beyond its controls.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // `sharedFolder` is where the COM numbers are mapped (for the port radios' tooltips).
    SettingsDialog(const kav::forms::SetupChoices& opening, std::string sharedFolder,
           QWidget* parent = nullptr);

    kav::forms::SetupChoices choices() const;

    // The control with the given dialog control id, or nullptr.
    QWidget* control(int id) const { return controls_.value(id, nullptr); }
    QRadioButton* radio(int id) const;
    NumberEdit* addressEdit() const;

private:
    void build();
    void showChoices(const kav::forms::SetupChoices& choices);
    void checkRadio(int id);
    // The id of the group's checked radio, 0 when none is.
    int checkedIn(kav::forms::SetupRadioGroup group) const;
    bool plus12() const;
    // Labels and tooltips of the port radios as the "+ 12" box demands.
    void labelPorts();
    void chooseProtocol(int protocolRadio);
    // Shows the raw TCP note while the checked port leads to tcp://, and sizes the dialog.
    void showFixedLineNote();

    const std::string sharedFolder_;
    QHash<int, QWidget*> controls_;
    std::map<kav::forms::SetupRadioGroup, QButtonGroup*> groups_;
    QLabel* fixedLineNote_ = nullptr;
    std::vector<bool> portFixedByServer_;  // per port radio, as labelPorts found it
};

// Brings the three fields the dialog corrects into range in state.settings, runs the dialog
// modally and, on OK, stores the choices and closes the port when it is open. True on OK.
bool runCsetup(ToolState& state, QWidget* parent);

}  // namespace kav::gui::forms

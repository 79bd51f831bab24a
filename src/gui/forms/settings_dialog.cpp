/*
 * Builds the communication settings dialog from a table of placed controls, fills it from a set of
 * choices and reads the controls back into the same structure. runCsetup drives the round trip:
 * settings become choices, the dialog runs modally, and accepted choices become settings again.
 * Controls are looked up by dialog id, and a radio's id is also its id in the button group, so a
 * checked id can serve directly as a choice. labelPorts records which port radios lead to a line
 * fixed by the server, and showFixedLineNote turns that record into a note and a taller dialog.
 */
#include "gui/forms/settings_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "forms/setup_ids.h"
#include "forms/setup_texts.h"
#include "gui/forms/dialog_font.h"
#include "gui/forms/dialog_units.h"
#include "gui/forms/keyboard_buttons.h"
#include "gui/forms/number_edit.h"
#include "gui/forms/up_down.h"
#include "link/port_location.h"
#include "link/port_texts.h"
#include "model/comm_settings.h"

namespace kav::gui::forms {

namespace {

using kav::forms::SetupControl;
using kav::forms::SetupControlKind;
using kav::forms::SetupRadioGroup;
namespace ids = kav::forms::setupIds;

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// build() has to run first, because showChoices() finds the controls by id. The connections made
// in build() are therefore already live while the opening choices are being set.
SettingsDialog::SettingsDialog(const kav::forms::SetupChoices& opening, std::string sharedFolder, QWidget* parent)
    : QDialog(parent), sharedFolder_(std::move(sharedFolder)) {
    // CustomizeWindowHint drops the default title bar hints, so just the ones named here apply: no
    // minimise, maximise or context help button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromUtf8(kav::forms::setupTexts::caption));
    setFont(dialogFont());
    build();
    showChoices(opening);
}

void SettingsDialog::build() {
    // Kept across the loop: an up-down attaches to the edit created last, so the template must
    // list the edit field before its up-down.
    NumberEdit* edit = nullptr;
    for (const SetupControl& placed : kav::forms::setupTemplate()) {
        const QString text = QString::fromUtf8(placed.text);
        QWidget* widget = nullptr;
        switch (placed.kind) {
            case SetupControlKind::group:
                widget = new QGroupBox(text, this);
                break;
            case SetupControlKind::radio: {
                auto* radio = new ClickRadioButton(text, this);
                // The reference creates a null map entry when a group is first met, and the next
                // line fills it. With the control id as button id, checkedId() and idClicked give
                // control ids.
                auto*& group = groups_[placed.group];
                if (!group) group = new QButtonGroup(this);
                group->addButton(radio, placed.id);
                widget = radio;
                break;
            }
            case SetupControlKind::check:
                widget = new ClickCheckBox(text, this);
                break;
            case SetupControlKind::edit:
                edit = new NumberEdit(false, this);
                widget = edit;
                break;
            case SetupControlKind::upDown: {
                auto* upDown = new UpDown(this);
                upDown->attachTo(edit);
                upDown->setRange(model::lowestDeviceAddress, model::highestDeviceAddress);
                widget = upDown;
                break;
            }
            case SetupControlKind::button: {
                auto* button = new QPushButton(text, this);
                const bool ok = placed.id == ids::ok;
                button->setDefault(ok);
                connect(button, &QPushButton::clicked, this,
                        ok ? &QDialog::accept : &QDialog::reject);
                widget = button;
                break;
            }
        }
        // attachTo() has already placed the up-down at the edit's right end; the template's
        // rectangle would move it away.
        if (placed.kind != SetupControlKind::upDown) {
            widget->setGeometry(unitsToPixels(placed.x, placed.y, placed.w, placed.h));
        }
        widget->setVisible(!placed.hidden);
        // A control with id 0 cannot be looked up later, but the dialog still owns it as its
        // parent.
        if (placed.id != 0) controls_.insert(placed.id, widget);
    }
    fixedLineNote_ = new QLabel(QString::fromUtf8(kav::forms::setupTexts::fixedLineNote), this);
    fixedLineNote_->setObjectName(QStringLiteral("fixedLineNote"));
    fixedLineNote_->setWordWrap(true);
    fixedLineNote_->setGeometry(unitsToPixels(6, kav::forms::fixedLineNoteY,
                                              kav::forms::setupUnitsWide - 12,
                                              kav::forms::fixedLineNoteHigh));
    // Changing the port toggles two radios, one off and one on; acting on the checked one updates
    // the note once. setChecked() gets here too, so the opening port arrives while
    // portFixedByServer_ is still empty, which counts as not fixed.
    connect(groups_.at(SetupRadioGroup::port), &QButtonGroup::idToggled, this,
            [this](int, bool checked) {
                if (checked) showFixedLineNote();
            });
    for (const auto& [set, group] : groups_) tabToCheckedRadio(group);
    // setChecked() does not emit clicked, which is why showChoices() calls labelPorts() itself.
    connect(qobject_cast<QCheckBox*>(control(ids::plus12)), &QCheckBox::clicked, this,
            [this] { labelPorts(); });
    // idClicked stays silent when code checks a radio, so showing the opening protocol does not
    // replace the opening parity and stop bits with its preset.
    connect(groups_.at(SetupRadioGroup::protocol), &QButtonGroup::idClicked, this,
            [this](int id) { chooseProtocol(id); });
}

QRadioButton* SettingsDialog::radio(int id) const { return qobject_cast<QRadioButton*>(control(id)); }

NumberEdit* SettingsDialog::addressEdit() const {
    return qobject_cast<NumberEdit*>(control(ids::addressEdit));
}

// The id must name a radio of this dialog; 0 stands for no choice and is to be filtered out
// beforehand, as showChoices() does.
void SettingsDialog::checkRadio(int id) { radio(id)->setChecked(true); }

int SettingsDialog::checkedIn(SetupRadioGroup group) const {
    // checkedId() is -1 when nothing is checked. It becomes 0, the value showChoices() skips, so a
    // group without a choice survives the round trip.
    const int id = groups_.at(group)->checkedId();
    return id < 0 ? 0 : id;
}

bool SettingsDialog::plus12() const { return qobject_cast<QCheckBox*>(control(ids::plus12))->isChecked(); }

void SettingsDialog::showChoices(const kav::forms::SetupChoices& c) {
    for (const int id : {c.portRadio, c.speedRadio, c.parityRadio, c.stopBitsRadio, c.timeoutRadio,
                         c.protocolRadio, c.samplingRadio, c.durationRadio}) {
        if (id != 0) checkRadio(id);
    }
    qobject_cast<QCheckBox*>(control(ids::plus12))->setChecked(c.plus12);
    labelPorts();
    addressEdit()->setText(fromUtf8(c.addressText));
    auto* upDown = qobject_cast<UpDown*>(control(ids::addressUpDown));
    // setPosition() stores the number without writing to the edit, so the field keeps the address
    // text exactly as given.
    upDown->setPosition(kav::forms::settingsFromChoices(c).deviceAddress);
    if (c.portRadio != 0) radio(c.portRadio)->setFocus();
}

void SettingsDialog::labelPorts() {
    const bool upper = plus12();
    // Runs parallel to ids::portRadios: entry i belongs to radio i under the current state of the
    // "+ 12" box.
    portFixedByServer_.assign(ids::portRadios.size(), false);
    for (int i = 0; i < static_cast<int>(ids::portRadios.size()); ++i) {
        QRadioButton* port = radio(ids::portRadios[i]);
        port->setText(fromUtf8(kav::forms::portRadioLabel(i, upper)));
        const link::PortLocation location =
            link::locateComPort(kav::forms::portRadioComNumber(i, upper), sharedFolder_);
        // Every relabelling probes all the ports again, so the tooltips show what was found on
        // opening or at the last click on the box.
        port->setToolTip(fromUtf8(link::portTooltipText(location, link::probePort(location.path))));
        portFixedByServer_[static_cast<std::size_t>(i)] = link::lineFixedByServer(location);
    }
    // The checked radio may now stand for another COM number although no radio was toggled, so the
    // note has to be brought up to date here.
    showFixedLineNote();
}

void SettingsDialog::showFixedLineNote() {
    bool fixed = false;
    for (std::size_t i = 0; i < portFixedByServer_.size(); ++i) {
        fixed = fixed || (portFixedByServer_[i] && radio(ids::portRadios[i])->isChecked());
    }
    fixedLineNote_->setVisible(fixed);
    // The note's height is added in dialog units before the conversion, so the total is rounded
    // once.
    const int high =
        kav::forms::setupUnitsHigh + (fixed ? kav::forms::fixedLineNoteHigh : 0);
    setFixedSize(unitsToX(kav::forms::setupUnitsWide), unitsToY(high));
}

// The preset is applied to a snapshot of all the controls, but just parity and stop bits are
// written back; the other controls keep what the user picked.
void SettingsDialog::chooseProtocol(int protocolRadio) {
    kav::forms::SetupChoices c = choices();
    kav::forms::applyProtocolPreset(c, protocolRadio);
    checkRadio(c.parityRadio);
    checkRadio(c.stopBitsRadio);
}

kav::forms::SetupChoices SettingsDialog::choices() const {
    kav::forms::SetupChoices c;
    c.portRadio = checkedIn(SetupRadioGroup::port);
    c.plus12 = plus12();
    c.speedRadio = checkedIn(SetupRadioGroup::speed);
    c.parityRadio = checkedIn(SetupRadioGroup::parity);
    c.stopBitsRadio = checkedIn(SetupRadioGroup::stopBits);
    c.timeoutRadio = checkedIn(SetupRadioGroup::timeout);
    // The address leaves as typed; settingsFromChoices() turns it into a number.
    c.addressText = addressEdit()->text().toStdString();
    c.protocolRadio = checkedIn(SetupRadioGroup::protocol);
    c.samplingRadio = checkedIn(SetupRadioGroup::sampling);
    c.durationRadio = checkedIn(SetupRadioGroup::duration);
    return c;
}

bool runCsetup(ToolState& state, QWidget* parent) {
    const kav::forms::SetupChoices opening = kav::forms::openingChoices(state.settings);
    SettingsDialog dialog(opening, state.paths.sharedFolder, parent);
    // Cancel and closing the window return here, before the choices are stored or the port is
    // closed.
    if (dialog.exec() != QDialog::Accepted) return false;
    state.settings = kav::forms::settingsFromChoices(dialog.choices());
    // A port opened under the old settings must not stay in use after they have been replaced.
    state.port.closePort();
    return true;
}

}  // namespace kav::gui::forms

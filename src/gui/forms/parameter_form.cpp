#include "gui/forms/parameter_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <array>
#include <map>

#include "gui/forms/dialog_font.h"
#include "gui/forms/form_ids.h"
#include "gui/forms/form_template.h"
#include "gui/forms/model_layout_table.h"
#include "gui/forms/number_edit.h"
#include "gui/forms/up_down.h"

// The icons live in a static library; their registration must be pulled in explicitly.
static void initFormResources() { Q_INIT_RESOURCE(form_icons); }

namespace kav::gui {

namespace {

using model::DeviceModel;

// Dialog units to pixels, one factor per axis, rounded to the nearest pixel.
int unitsToX(int units) {
    return (2 * units * formPixelsWide + formUnitsWide) / (2 * formUnitsWide);
}
int unitsToY(int units) {
    return (2 * units * formPixelsHigh + formUnitsHigh) / (2 * formUnitsHigh);
}

QRect unitsToPixels(const TemplateControl& placed) {
    const int left = unitsToX(placed.x);
    const int top = unitsToY(placed.y);
    return {left, top, unitsToX(placed.x + placed.w) - left, unitsToY(placed.y + placed.h) - top};
}

constexpr int iconSize = 32;

}  // namespace

ParameterForm::ParameterForm(model::ParameterValues& values, const model::DeviceModel& currentModel,
                             QWidget* parent)
    : QWidget(parent), values_(values), currentModel_(currentModel) {
    initFormResources();
    setFont(dialogFont());
    setFixedSize(formPixelsWide, formPixelsHigh);
    build();
    setInitialRanges();
}

void ParameterForm::build() {
    std::map<RadioSet, QButtonGroup*> groups;
    QHash<int, NumberEdit*> edits;
    // Group boxes first: later siblings lie above earlier ones and must take the clicks.
    for (const bool groupPass : {true, false}) {
        for (const TemplateControl& placed : formTemplate()) {
            if ((placed.kind == ControlKind::group) != groupPass) continue;
            const QString text = placed.text ? QString::fromUtf8(placed.text) : QString();
            QWidget* widget = nullptr;
            switch (placed.kind) {
                case ControlKind::group:
                    widget = new QGroupBox(text, this);
                    break;
                case ControlKind::radio: {
                    auto* radio = new QRadioButton(text, this);
                    radio->setFocusPolicy(Qt::ClickFocus);
                    auto*& group = groups[placed.set];
                    if (!group) group = new QButtonGroup(this);
                    group->addButton(radio, placed.id);
                    radioGroups_.insert(placed.id, group);
                    widget = radio;
                    break;
                }
                case ControlKind::digitsEdit:
                case ControlKind::textEdit: {
                    auto* edit = new NumberEdit(placed.kind == ControlKind::digitsEdit, this);
                    edits.insert(placed.id, edit);
                    widget = edit;
                    break;
                }
                case ControlKind::upDown: {
                    auto* upDown = new UpDown(this);
                    upDown->attachTo(edits.value(placed.buddy));
                    widget = upDown;
                    break;
                }
                case ControlKind::label:
                    widget = new QLabel(text, this);
                    break;
                case ControlKind::check:
                    widget = new QCheckBox(text, this);
                    break;
                case ControlKind::icon: {
                    auto* icon = new QLabel(this);
                    icon->setPixmap(QPixmap(text).scaled(iconSize, iconSize));
                    icon->setGeometry(unitsToX(placed.x), unitsToY(placed.y), iconSize, iconSize);
                    widget = icon;
                    break;
                }
            }
            if (placed.kind != ControlKind::upDown && placed.kind != ControlKind::icon) {
                widget->setGeometry(unitsToPixels(placed));
            }
            if (placed.id != 0) controls_.insert(placed.id, widget);
        }
    }
    // The current/voltage pair covers the frame line it sits on, like a caption.
    for (const int id : {ids::controlInputCurrent, ids::controlInputVoltage}) {
        radio(id)->setAutoFillBackground(true);
        radio(id)->raise();
    }
    QWidget* previous = nullptr;
    for (const int id : formTabOrder()) {
        if (previous) setTabOrder(previous, control(id));
        previous = control(id);
    }
}

void ParameterForm::setInitialRanges() {
    const std::pair<int, std::pair<int, int>> ranges[] = {
        {ids::gradientLowerUpDown, {0, 999}},   {ids::gradientUpperUpDown, {1, 1000}},
        {ids::currentLimiterUpDown, {10, 120}}, {ids::heaterBreakCurrentUpDown, {0, 100}},
        {ids::slowUpUpDown, {0, 999}},          {ids::slowDownUpDown, {0, 999}},
        {ids::startupLimiterUpDown, {0, 1000}}, {ids::startupTimeUpDown, {0, 999}},
        {ids::scaleLowUpDown, {0, 1000}},       {ids::scaleHighUpDown, {0, 1000}},
    };
    for (const auto& [id, range] : ranges) upDown(id)->setRange(range.first, range.second);
}

QWidget* ParameterForm::control(int id) const { return controls_.value(id, nullptr); }

QRadioButton* ParameterForm::radio(int id) const {
    return qobject_cast<QRadioButton*>(control(id));
}

NumberEdit* ParameterForm::edit(int id) const { return qobject_cast<NumberEdit*>(control(id)); }

UpDown* ParameterForm::upDown(int id) const { return qobject_cast<UpDown*>(control(id)); }

QCheckBox* ParameterForm::checkBox(int id) const { return qobject_cast<QCheckBox*>(control(id)); }

QGroupBox* ParameterForm::groupBox(int id) const { return qobject_cast<QGroupBox*>(control(id)); }

QLabel* ParameterForm::label(int id) const { return qobject_cast<QLabel*>(control(id)); }

QButtonGroup* ParameterForm::radioGroup(int radioId) const {
    return radioGroups_.value(radioId, nullptr);
}

bool ParameterForm::isKav40() const { return currentModel_ == DeviceModel::KAV40; }

bool ParameterForm::isChecked(int id) const { return radio(id)->isChecked(); }

void ParameterForm::uncheckGroupOf(int radioId) {
    QButtonGroup* group = radioGroup(radioId);
    // An exclusive group refuses to lose its last checked button.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) button->setChecked(false);
    group->setExclusive(true);
}

void ParameterForm::checkRadio(int id) {
    uncheckGroupOf(id);
    radio(id)->setChecked(true);
}

void ParameterForm::checkByIndex(std::initializer_list<int> radios, int value) {
    const int count = static_cast<int>(radios.size());
    checkRadio(*(radios.begin() + ((value >= 0 && value < count) ? value : count - 1)));
}

int ParameterForm::checkedIndex(std::initializer_list<int> radios) const {
    int index = 0;
    for (const int id : radios) {
        if (isChecked(id)) return index;
        ++index;
    }
    return -1;
}

void ParameterForm::setEnabled(int id, bool enabled) { control(id)->setEnabled(enabled); }

void ParameterForm::showAlarm(std::int16_t value, int al1, int al2, int non, bool modelCoded) {
    if (modelCoded && !isKav40()) {
        checkRadio(value == 0 ? al1 : non);
    } else {
        checkByIndex({al1, al2, non}, value);
    }
}

std::int16_t ParameterForm::collectAlarm(int al1, int al2, bool modelCoded) const {
    if (isChecked(al1)) return 0;
    if (isChecked(al2)) return 1;
    return (modelCoded && !isKav40()) ? 1 : 2;
}

void ParameterForm::showValues() {
    const model::ParameterValues& v = values_;

    // 1. Key lock and the alarm groups
    checkRadio(v.keyLock == 1 ? ids::keyLockOn : ids::keyLockOff);
    showAlarm(v.fuseBlownAlarm, ids::fuseBlownAl1, ids::fuseBlownAl2, ids::fuseBlownNon, false);
    showAlarm(v.powerFaultAlarm, ids::powerFaultAl1, ids::powerFaultAl2, ids::powerFaultNon, true);
    showAlarm(v.currentFaultAlarm, ids::currentFaultAl1, ids::currentFaultAl2, ids::currentFaultNon,
              true);
    showAlarm(v.hardwareFaultAlarm, ids::hardwareFaultAl1, ids::hardwareFaultAl2,
              ids::hardwareFaultNon, true);
    showAlarm(v.temperatureFaultAlarm, ids::temperatureFaultAl1, ids::temperatureFaultAl2,
              ids::temperatureFaultNon, false);
    showAlarm(v.heaterBreakAlarm, ids::heaterBreakAl1, ids::heaterBreakAl2, ids::heaterBreakNon,
              true);

    // 2. Gradient lower limit
    uncheckGroupOf(ids::gradientLowerNumeric);
    setEnabled(ids::gradientLowerEdit, false);
    if (v.gradientLowerLimit == -2 || v.gradientLowerLimit == -1) {
        edit(ids::gradientLowerEdit)->showNumber(0);
        checkRadio(v.gradientLowerLimit == -2 ? ids::gradientLowerVr2 : ids::gradientLowerVr1);
    } else {
        edit(ids::gradientLowerEdit)->showNumber(v.gradientLowerLimit);
        setEnabled(ids::gradientLowerEdit, true);
        checkRadio(ids::gradientLowerNumeric);
    }

    // 3. Gradient upper limit selection
    checkRadio(v.gradientUpperSelect == -2   ? ids::gradientUpperVr2
               : v.gradientUpperSelect == -1 ? ids::gradientUpperVr1
                                             : ids::gradientUpperSettingOnly);

    // 4.
    edit(ids::gradientUpperEdit)->showNumber(v.gradientUpperLimit);
    edit(ids::slowUpEdit)->showNumber(v.slowUpTime);
    edit(ids::slowDownEdit)->showNumber(v.slowDownTime);

    // 5. Current limiter; the text is written while "数値" is still unchecked.
    uncheckGroupOf(ids::currentLimiterNumeric);
    setEnabled(ids::currentLimiterEdit, false);
    if (v.currentLimiter >= -4 && v.currentLimiter <= -1) {
        edit(ids::currentLimiterEdit)->showNumber(100);
        const int vrRadios[] = {ids::currentLimiterVr1, ids::currentLimiterVr2,
                                ids::currentLimiterVr3};
        if (v.currentLimiter != -4) checkRadio(vrRadios[-v.currentLimiter - 1]);
    } else {
        edit(ids::currentLimiterEdit)->showNumber(v.currentLimiter);
        setEnabled(ids::currentLimiterEdit, isKav40() || (v.currentDetectOption & 1) != 0);
        checkRadio(ids::currentLimiterNumeric);
    }

    // 6.
    edit(ids::heaterBreakCurrentEdit)->showNumber(v.heaterBreakCurrent);

    // 7. Digital inputs
    checkByIndex({ids::di1Non, ids::di1Pos, ids::di1Inv}, v.di1ManualMode);
    checkByIndex({ids::di2Non, ids::di2Pos, ids::di2Inv}, v.di2ExeMode);
    uncheckGroupOf(ids::di3Non);
    if (v.di3StartupLimit == 0 || v.di3StartupLimit == 1) {
        checkRadio(v.di3StartupLimit == 0 ? ids::di3Non : ids::di3Pos);
    }

    // 8.
    edit(ids::startupLimiterEdit)->showNumber(v.startupLimiter);
    edit(ids::startupTimeEdit)->showNumber(v.startupLimiterTime);

    // 9. Analog input and output
    checkByIndex({ids::analogInputNon, ids::analogInputGain}, v.analogInputMode);
    checkByIndex({ids::analogOutputOutp, ids::analogOutputInpt}, v.analogOutputMode);

    // 10.
    edit(ids::scaleLowEdit)->showNumber(v.scaleLow);
    edit(ids::scaleHighEdit)->showNumber(v.scaleHigh);

    // 11. Digital outputs
    checkByIndex({ids::do1Non, ids::do1Sty, ids::do1Exe, ids::do1Hb}, v.do1Function);
    checkByIndex({ids::do2Non, ids::do2Sty, ids::do2Exe, ids::do2Hb}, v.do2Function);

    // 12. Control input type, then the current/voltage pair
    uncheckGroupOf(ids::controlInput4to20mA);
    if (v.controlInputRange >= 0 && v.controlInputRange <= 7) {
        checkRadio(ids::controlInput4to20mA + v.controlInputRange);
    }
    checkRadio(v.controlInputRange < 2 ? ids::controlInputCurrent : ids::controlInputVoltage);

    // 13. Momentary power interruption
    uncheckGroupOf(ids::powerDipOff);
    if (v.powerDipFunction == 0 || v.powerDipFunction == 1) {
        checkRadio(v.powerDipFunction == 0 ? ids::powerDipOff : ids::powerDipOn);
    }

    // 14. Option boxes
    checkBox(ids::optionCurrentDetect)->setChecked(v.currentDetectOption != 0);
    const std::pair<int, unsigned> optionBits[] = {{ids::optionAnalogAuxInput, 1},
                                                   {ids::optionAlarm2, 2},
                                                   {ids::optionDigitalOutput, 4},
                                                   {ids::optionAnalogOutput, 8}};
    for (const auto& [id, bit] : optionBits) checkBox(id)->setChecked((v.optionFlags & bit) != 0);

    // 15.
    applyVrExclusivity();
}

void ParameterForm::collectValues() {
    model::ParameterValues& v = values_;
    const auto number = [this](int id) { return edit(id)->number(); };

    v.keyLock = isChecked(ids::keyLockOff) ? 0 : 1;
    v.fuseBlownAlarm = collectAlarm(ids::fuseBlownAl1, ids::fuseBlownAl2, false);
    v.powerFaultAlarm = collectAlarm(ids::powerFaultAl1, ids::powerFaultAl2, true);
    v.currentFaultAlarm = collectAlarm(ids::currentFaultAl1, ids::currentFaultAl2, true);
    v.hardwareFaultAlarm = collectAlarm(ids::hardwareFaultAl1, ids::hardwareFaultAl2, true);
    v.temperatureFaultAlarm =
        collectAlarm(ids::temperatureFaultAl1, ids::temperatureFaultAl2, false);
    v.heaterBreakAlarm = collectAlarm(ids::heaterBreakAl1, ids::heaterBreakAl2, true);
    v.heaterBreakCurrent = number(ids::heaterBreakCurrentEdit);

    v.gradientLowerLimit = isChecked(ids::gradientLowerNumeric) ? number(ids::gradientLowerEdit)
                           : isChecked(ids::gradientLowerVr1)   ? -1
                                                                : -2;
    v.gradientUpperSelect = isChecked(ids::gradientUpperSettingOnly) ? 0
                            : isChecked(ids::gradientUpperVr1)       ? -1
                                                                     : -2;
    v.gradientUpperLimit = number(ids::gradientUpperEdit);
    v.slowUpTime = number(ids::slowUpEdit);
    v.slowDownTime = number(ids::slowDownEdit);

    // "数値" gives the number, VR1..VR3 give -1..-3, no radio at all gives -4.
    const int limiterChoice = checkedIndex({ids::currentLimiterNumeric, ids::currentLimiterVr1,
                                            ids::currentLimiterVr2, ids::currentLimiterVr3});
    v.currentLimiter = limiterChoice == 0  ? number(ids::currentLimiterEdit)
                       : limiterChoice < 0 ? std::int16_t{-4}
                                           : static_cast<std::int16_t>(-limiterChoice);

    const auto codeOf = [this](std::initializer_list<int> radios) {
        const int index = checkedIndex(radios);
        // Unchecked or the last radio: the last radio's value.
        return static_cast<std::int16_t>(index < 0 ? static_cast<int>(radios.size()) - 1 : index);
    };
    v.do1Function = codeOf({ids::do1Non, ids::do1Sty, ids::do1Exe, ids::do1Hb});
    v.do2Function = codeOf({ids::do2Non, ids::do2Sty, ids::do2Exe, ids::do2Hb});
    v.di1ManualMode = codeOf({ids::di1Non, ids::di1Pos, ids::di1Inv});
    v.di2ExeMode = codeOf({ids::di2Non, ids::di2Pos, ids::di2Inv});
    v.di3StartupLimit = codeOf({ids::di3Non, ids::di3Pos});
    v.startupLimiter = number(ids::startupLimiterEdit);
    v.startupLimiterTime = number(ids::startupTimeEdit);
    v.analogInputMode = codeOf({ids::analogInputNon, ids::analogInputGain});
    v.analogOutputMode = codeOf({ids::analogOutputOutp, ids::analogOutputInpt});
    v.scaleLow = number(ids::scaleLowEdit);
    v.scaleHigh = number(ids::scaleHighEdit);

    const int inputType = checkedIndex({ids::controlInput4to20mA, ids::controlInput0to20mA,
                                        ids::controlInput0to1V, ids::controlInput1to5V,
                                        ids::controlInput0to10V, ids::controlInputPotentiometer,
                                        ids::controlInputContact, ids::controlInputVoltagePulse});
    if (inputType >= 0) v.controlInputRange = static_cast<std::int16_t>(inputType);

    v.powerDipFunction = codeOf({ids::powerDipOff, ids::powerDipOn});

    v.currentDetectOption = checkBox(ids::optionCurrentDetect)->isChecked() ? 1 : 0;
    v.optionFlags =
        static_cast<std::uint16_t>((checkBox(ids::optionAnalogAuxInput)->isChecked() ? 1 : 0) +
                                   (checkBox(ids::optionAlarm2)->isChecked() ? 2 : 0) +
                                   (checkBox(ids::optionDigitalOutput)->isChecked() ? 4 : 0) +
                                   (checkBox(ids::optionAnalogOutput)->isChecked() ? 8 : 0));
}

void ParameterForm::applyVrExclusivity() {
    const bool smallModelLimiterUsable = checkBox(ids::optionCurrentDetect)->isChecked();
    const auto knob = [&](std::array<int, 3> radios) {
        bool anyChecked = false;
        for (const int id : radios) {
            if (!isChecked(id)) continue;
            anyChecked = true;
            for (const int other : radios) {
                if (other != id) setEnabled(other, false);
            }
        }
        if (!anyChecked) {
            setEnabled(radios[0], true);
            setEnabled(radios[1], true);
            setEnabled(radios[2], isKav40() || smallModelLimiterUsable);
        }
    };
    knob({ids::gradientLowerVr1, ids::gradientUpperVr1, ids::currentLimiterVr1});
    knob({ids::gradientLowerVr2, ids::gradientUpperVr2, ids::currentLimiterVr2});

    if (!isKav40()) return;
    // VR3 shares its terminal with DI-1.
    const bool di1Used = isChecked(ids::di1Pos) || isChecked(ids::di1Inv);
    const bool vr3Used = isChecked(ids::currentLimiterVr3);
    if (di1Used) setEnabled(ids::currentLimiterVr3, false);
    if (vr3Used) {
        setEnabled(ids::di1Pos, false);
        setEnabled(ids::di1Inv, false);
    }
    if (!di1Used && !vr3Used) {
        for (const int id : {ids::currentLimiterVr3, ids::di1Pos, ids::di1Inv})
            setEnabled(id, true);
    }
}

void ParameterForm::applyLayoutTable(model::DeviceModel model) {
    const int column = layout::column(model);
    for (const layout::Row& row : layout::rows()) {
        const bool on = layout::holds(row.perModel[column], values_);
        for (const int id : row.ids) {
            if (row.aspect == layout::Aspect::enabled) {
                setEnabled(id, on);
            } else {
                control(id)->setVisible(on);
            }
        }
    }
    for (const layout::CaptionRow& row : layout::captions()) {
        const QString text = QString::fromUtf8(row.perModel[column]);
        if (QGroupBox* group = groupBox(row.id)) {
            group->setTitle(text);
        } else if (QLabel* caption = label(row.id)) {
            caption->setText(text);
        } else if (QRadioButton* button = radio(row.id)) {
            button->setText(text);
        }
    }
    const layout::Range range = layout::currentLimiterRange(model);
    upDown(ids::currentLimiterUpDown)->setRange(range.minimum, range.maximum);
}

}  // namespace kav::gui

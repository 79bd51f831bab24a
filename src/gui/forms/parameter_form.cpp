/*
 * Builds the parameter controls from a template table, files them by control id and lends them to
 * the shared mapping functions and input rules, which read and write them through the FormControls
 * overrides. User input travels from widget signals into rules_, and what the rules report about
 * the document leaves again as signals. Values cross between the controls and values_ when
 * showValues() or collectValues() runs the mapping. The controls must exist before their ranges
 * are set, and the rules are connected after both, so that setting up runs no rule. Mark frames
 * are extra child widgets, replaced one kind at a time.
 */
#include "gui/forms/parameter_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <map>

#include "forms/form_ids.h"
#include "forms/form_mapping.h"
#include "forms/form_template.h"
#include "forms/form_texts.h"
#include "gui/forms/dialog_font.h"
#include "gui/forms/dialog_units.h"
#include "gui/forms/difference_mark.h"
#include "gui/forms/keyboard_buttons.h"
#include "gui/forms/number_edit.h"
#include "gui/forms/unread_mark.h"
#include "gui/forms/up_down.h"

// The icons live in a static library; their registration must be pulled in explicitly.
static void initFormResources() { Q_INIT_RESOURCE(form_icons); }

namespace kav::gui::forms {

namespace {

using kav::forms::ControlKind;
using kav::forms::RadioSet;
using kav::forms::TemplateControl;
namespace ids = kav::forms::ids;

QRect unitsToPixels(const TemplateControl& placed) {
    return gui::forms::unitsToPixels(placed.x, placed.y, placed.w, placed.h);
}

constexpr int iconSize = 32;

}  // namespace

// Members are constructed in declaration order, so rules_ receives this object before controls_
// exists: the InputRules constructor must not call back into the form. The values and the current
// model are held by reference and have to outlive the form.
ParameterForm::ParameterForm(model::ParameterValues& values, const model::DeviceModel& currentModel,
                             QWidget* parent)
    : QWidget(parent),
      values_(values),
      currentModel_(currentModel),
      rules_(*this, values, currentModel, *this) {
    initFormResources();
    setFont(dialogFont());
    setFixedSize(kav::forms::formPixelsWide, kav::forms::formPixelsHigh);
    build();
    kav::forms::setInitialRanges(*this);
    connectRules();
    nameFieldsForAssistiveTools();
}

void ParameterForm::build() {
    std::map<RadioSet, QButtonGroup*> groups;
    QHash<int, NumberEdit*> edits;
    // Group boxes first: later siblings lie above earlier ones and must take the clicks.
    for (const bool groupPass : {true, false}) {
        for (const TemplateControl& placed : kav::forms::formTemplate()) {
            if ((placed.kind == ControlKind::group) != groupPass) continue;
            const QString text = placed.text ? QString::fromUtf8(placed.text) : QString();
            QWidget* widget = nullptr;
            switch (placed.kind) {
                case ControlKind::group:
                    widget = new QGroupBox(text, this);
                    break;
                case ControlKind::radio: {
                    auto* radio = new ClickRadioButton(text, this);
                    // A reference into the map: the first radio of a set creates the button group,
                    // and later radios of that set find it there.
                    auto*& group = groups[placed.set];
                    if (!group) group = new QButtonGroup(this);
                    group->addButton(radio, placed.id);
                    // Keyed by the radio's own id, so setChecked() can get from one button to its
                    // group without knowing the set.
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
                    // The edit has to stand before its up-down in the template; otherwise the
                    // lookup yields nullptr here.
                    upDown->attachTo(edits.value(placed.buddy));
                    widget = upDown;
                    break;
                }
                case ControlKind::label:
                    widget = new QLabel(text, this);
                    break;
                case ControlKind::check:
                    widget = new ClickCheckBox(text, this);
                    break;
                case ControlKind::icon: {
                    auto* icon = new QLabel(this);
                    icon->setPixmap(QPixmap(text).scaled(iconSize, iconSize));
                    icon->setGeometry(unitsToX(placed.x), unitsToY(placed.y), iconSize, iconSize);
                    widget = icon;
                    break;
                }
            }
            // An icon already has its geometry, with only its position converted from dialog units
            // and its size fixed at 32 pixels. An up-down is not placed from its template
            // rectangle.
            if (placed.kind != ControlKind::upDown && placed.kind != ControlKind::icon) {
                widget->setGeometry(unitsToPixels(placed));
            }
            // Controls with id 0 stay out of the hash, where they would overwrite one another.
            // They still belong to the form as its children.
            if (placed.id != 0) controls_.insert(placed.id, widget);
        }
    }
    // The current/voltage pair covers the frame line it sits on, like a caption.
    for (const int id : {ids::controlInputCurrent, ids::controlInputVoltage}) {
        radio(id)->setAutoFillBackground(true);
        radio(id)->raise();
    }
    for (const auto& [set, group] : groups) tabToCheckedRadio(group);
    // setTabOrder() links two widgets at a time, so neighbours are chained: for ids A, B, C the
    // calls are (A, B) and then (B, C).
    QWidget* previous = nullptr;
    for (const int id : kav::forms::formTabOrder()) {
        if (previous) setTabOrder(previous, control(id));
        previous = control(id);
    }
}

// Connects each control according to its kind; labels and group boxes match no branch. Buttons use
// `clicked`, which setChecked() does not emit, so checks set by the mapping or the rules do not
// run the click rule again.
void ParameterForm::connectRules() {
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        const int id = it.key();
        if (auto* button = qobject_cast<QAbstractButton*>(it.value())) {
            connect(button, &QAbstractButton::clicked, this, [this, id] {
                // The rule runs before the signal, so listeners to editedByUser find the controls
                // as the rule left them.
                rules_.clicked(id);
                emit editedByUser(id);
            });
        } else if (auto* field = qobject_cast<NumberEdit*>(it.value())) {
            // textChanged also fires for setText(), so the rule is told through typing() whether a
            // keystroke caused the change. A paste from the context menu arrives with false, as it
            // passes through neither key nor input method handler. textEdited below is not emitted
            // for setText() and so stands for the user alone.
            connect(field, &QLineEdit::textChanged, this,
                    [this, id, field] { rules_.textChanged(id, field->typing()); });
            connect(field, &QLineEdit::textEdited, this, [this, id] { emit editedByUser(id); });
            connect(field, &NumberEdit::focusLeft, this, [this, id] { rules_.focusLeft(id); });
        } else if (auto* arrows = qobject_cast<UpDown*>(it.value())) {
            // Here the signal goes out before the rule answers, so listeners hear of the attempted
            // step whatever stepRequested() returns.
            arrows->setStepFilter([this, id](int delta) {
                emit editedByUser(id);
                return rules_.stepRequested(id, delta);
            });
        }
    }
}

// Screen readers and tools that read the screen tell the fields apart by these names; they
// follow the captions, which change per model.
void ParameterForm::nameFieldsForAssistiveTools() {
    struct FieldCaption {
        int editId;
        int upDownId;
        int captionId;  // 0: the caption is a group box without an id
        const char* fixedCaption;
    };
    static constexpr FieldCaption fields[] = {
        {ids::heaterBreakCurrentEdit, ids::heaterBreakCurrentUpDown, ids::heaterBreakCurrentLabel,
         nullptr},
        {ids::gradientLowerEdit, ids::gradientLowerUpDown, 0, kav::forms::texts::gradientLower},
        {ids::gradientUpperEdit, ids::gradientUpperUpDown, 0,
         kav::forms::texts::gradientUpperSetting},
        {ids::slowUpEdit, ids::slowUpUpDown, ids::slowUpLabel, nullptr},
        {ids::slowDownEdit, ids::slowDownUpDown, ids::slowDownLabel, nullptr},
        {ids::currentLimiterEdit, ids::currentLimiterUpDown, ids::currentLimiterGroup, nullptr},
        {ids::startupLimiterEdit, ids::startupLimiterUpDown, ids::startupLimiterLabel, nullptr},
        {ids::startupTimeEdit, ids::startupTimeUpDown, ids::startupTimeLabel, nullptr},
        {ids::scaleLowEdit, ids::scaleLowUpDown, ids::scaleLowLabel, nullptr},
        {ids::scaleHighEdit, ids::scaleHighUpDown, ids::scaleHighLabel, nullptr},
    };
    for (const FieldCaption& field : fields) {
        // text() reads the caption as it is shown now, so the names go stale when a layout changes
        // the captions; applyLayoutTable() therefore calls this again.
        const QString name = field.captionId != 0 ? QString::fromStdString(text(field.captionId))
                                                  : QString::fromUtf8(field.fixedCaption);
        control(field.editId)->setAccessibleName(name);
        control(field.upDownId)->setAccessibleName(name);
    }
}

void ParameterForm::showUnreadMarks(const std::vector<kav::forms::Field>& fields) {
    replaceMarks<UnreadMark>(unread_, fields, QStringLiteral("未読出し"));
}

void ParameterForm::showDifferenceMarks(const std::vector<kav::forms::Field>& fields,
                                        const QString& description) {
    replaceMarks<DifferenceMark>(differing_, fields, description);
}

// Replaces one kind of mark and leaves the other alone. Frame needs a constructor taking the
// rectangle and the parent. The definition stands in this source file, so only code here can
// instantiate it.
template <typename Frame>
void ParameterForm::replaceMarks(FieldMarks& marks, const std::vector<kav::forms::Field>& fields,
                                 const QString& description) {
    for (QWidget* frame : marks.frames) delete frame;
    marks.frames.clear();
    marks.fields = fields;
    marks.description = description;
    for (const kav::forms::Field field : fields) {
        const QRect around = areaOf(field);
        // A field with no shown control gets no frame but stays in marks.fields, so its controls
        // are still described. The mark counts are taken from the frames and leave it out.
        if (around.isNull()) continue;
        auto* frame = new Frame(around, this);
        // A child created after its parent has been shown stays hidden until it is shown itself.
        frame->show();
        marks.frames.push_back(frame);
    }
    // Comes last because it reads the fields and description just stored.
    describeMarkedControls();
}

// isHidden() looks at the control's own state, so the area is right even before the window
// appears, when isVisible() would be false throughout. Uniting with a null rectangle gives the
// other one, so the first shown control starts the area: controls at (10, 10) sized 40 by 20 and
// at (60, 10) sized 20 by 20 give (10, 10) sized 70 by 20.
QRect ParameterForm::areaOf(kav::forms::Field field) const {
    const std::optional<kav::forms::FieldPlace> place = kav::forms::placeOf(field);
    QRect around;
    if (!place) return around;
    for (const int id : place->controls) {
        const QWidget* widget = control(id);
        if (widget && !widget->isHidden()) around = around.united(widget->geometry());
    }
    return around;
}

// Rebuilds the descriptions from both kinds of mark, so replacing one kind keeps the words of the
// other. A control that has both hears the unread text first and then the difference text, in the
// order of the loop.
void ParameterForm::describeMarkedControls() {
    // Controls described last time may carry no mark now, so they are cleared before the new
    // descriptions are set.
    for (const int id : describedControls_) {
        if (QWidget* widget = control(id)) widget->setAccessibleDescription({});
    }
    describedControls_.clear();
    QHash<int, QStringList> descriptions;
    for (const FieldMarks* marks : {&unread_, &differing_}) {
        for (const kav::forms::Field field : marks->fields) {
            const std::optional<kav::forms::FieldPlace> place = kav::forms::placeOf(field);
            if (!place) continue;
            for (const int id : place->controls) {
                if (control(id)) descriptions[id].append(marks->description);
            }
        }
    }
    for (auto it = descriptions.cbegin(); it != descriptions.cend(); ++it) {
        control(it.key())->setAccessibleDescription(it.value().join(QStringLiteral("、")));
        describedControls_.push_back(it.key());
    }
}

// Ids in the tab order that are not edits come back as nullptr and are passed over.
// isEnabledTo(this) leaves the form itself out of the question, so a field qualifies even while
// the whole form is disabled. When no field qualifies, the focus stays where it was.
void ParameterForm::focusFirstField() {
    for (const int id : kav::forms::formTabOrder()) {
        NumberEdit* field = edit(id);
        if (!field || field->isHidden() || !field->isEnabledTo(this)) continue;
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        return;
    }
}

QWidget* ParameterForm::control(int id) const { return controls_.value(id, nullptr); }

// Like the typed getters below, gives nullptr both for an unknown id and for a control of another
// kind, because qobject_cast passes null through. text() and setText() rely on this to find out
// the kind.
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

void ParameterForm::showValues() { kav::forms::showValues(*this, values_, currentModel_); }

// A field still being typed in is settled first, as if it were left: typed digits below the
// lowest setting never reach the store.
void ParameterForm::collectValues() {
    // The focus does not move here, so no focusLeft signal comes and the rule is run by hand. It
    // must finish before the mapping reads the texts.
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        if (it.value()->hasFocus() && qobject_cast<NumberEdit*>(it.value())) {
            rules_.focusLeft(it.key());
        }
    }
    kav::forms::collectValues(*this, values_, currentModel_);
}

void ParameterForm::applyVrExclusivity() { kav::forms::applyVrExclusivity(*this, currentModel_); }

void ParameterForm::applyLayoutTable(model::DeviceModel model) {
    kav::forms::applyLayoutTable(*this, values_, model);
    // Follows the layout because the names copy the captions it sets.
    nameFieldsForAssistiveTools();
}

bool ParameterForm::isChecked(int id) const {
    const auto* button = qobject_cast<QAbstractButton*>(control(id));
    return button && button->isChecked();
}

// Checking a radio lets its exclusive group uncheck the previous one. Unchecking lifts the
// exclusivity for that one call, which can leave the set with none checked. A check box has no
// group, so for it only setChecked() runs.
void ParameterForm::setChecked(int id, bool checked) {
    auto* button = qobject_cast<QAbstractButton*>(control(id));
    QButtonGroup* group = radioGroup(id);
    // An exclusive group refuses to lose its last checked button.
    if (group && !checked) group->setExclusive(false);
    button->setChecked(checked);
    if (group && !checked) group->setExclusive(true);
}

// The id must name a control of the form; this holds for setVisible() and the up-down setters too.
void ParameterForm::setEnabled(int id, bool enabled) { control(id)->setEnabled(enabled); }

void ParameterForm::setVisible(int id, bool visible) { control(id)->setVisible(visible); }

// An id that matches no kind gives an empty string.
std::string ParameterForm::text(int id) const {
    QString shown;
    if (const auto* field = qobject_cast<QLineEdit*>(control(id))) {
        shown = field->text();
    } else if (const QGroupBox* group = groupBox(id)) {
        shown = group->title();
    } else if (const QLabel* caption = label(id)) {
        shown = caption->text();
    } else if (const auto* button = qobject_cast<QAbstractButton*>(control(id))) {
        shown = button->text();
    }
    return shown.toStdString();
}

// For an edit, a differing text fires textChanged and so reaches the text rule, with typing()
// false unless a keystroke is being handled. An id that matches no kind is ignored.
void ParameterForm::setText(int id, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (auto* field = qobject_cast<QLineEdit*>(control(id))) {
        field->setText(shown);
    } else if (QGroupBox* group = groupBox(id)) {
        group->setTitle(shown);
    } else if (QLabel* caption = label(id)) {
        caption->setText(shown);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control(id))) {
        button->setText(shown);
    }
}

void ParameterForm::setUpDownRange(int id, int minimum, int maximum) {
    upDown(id)->setRange(minimum, maximum);
}

void ParameterForm::setUpDownPosition(int id, int position) { upDown(id)->setPosition(position); }

}  // namespace kav::gui::forms

/*
 * Asks for the report's heading in a small modal form and hands it back as a value. The
 * constructor fills the fields from the heading passed in, ask runs the dialog at a fixed size,
 * and heading reads the fields back, so an accepted dialog returns the edited values and a
 * cancelled one changes nothing.
 */
#include "gui/app/report_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/forms/dialog_font.h"
#include "gui/forms/window_centring.h"
#include "report/report_texts.h"

namespace kav::gui::app {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), text.size()); }

// Blanks at both ends are dropped, so a field holding only blanks counts as empty.
std::string text(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

}  // namespace

ReportDialog::ReportDialog(const report::ReportHeading& heading, QWidget* parent)
    : QDialog(parent),
      site_(new QLineEdit(QString::fromStdString(heading.site), this)),
      tag_(new QLineEdit(QString::fromStdString(heading.tag), this)),
      engineer_(new QLineEdit(QString::fromStdString(heading.engineer), this)),
      comment_(new QLineEdit(QString::fromStdString(heading.comment), this)),
      stamps_(new QCheckBox(qs(report::texts::stampField), this)) {
    namespace t = report::texts;
    setWindowTitle(qs(t::dialogCaption));
    setFont(forms::dialogFont());
    stamps_->setChecked(heading.stampBoxes);

    auto* fields = new QFormLayout;
    const std::pair<std::string_view, QLineEdit*> rows[] = {
        {t::siteField, site_}, {t::tagField, tag_}, {t::engineerField, engineer_},
        {t::commentField, comment_}};
    for (const auto& [caption, edit] : rows) {
        auto* label = new QLabel(qs(caption), this);
        // The buddy lets the mnemonic in the caption move the focus to its field.
        label->setBuddy(edit);
        edit->setMinimumWidth(320);
        // Named without the mnemonic's "(&S)".
        edit->setAccessibleName(label->text().section(QLatin1Char('('), 0, 0));
        fields->addRow(label, edit);
    }
    // The empty label puts the check box in the column of the fields.
    fields->addRow(QString(), stamps_);

    auto* buttons = new QDialogButtonBox(this);
    // The roles, not the captions, decide whether a button raises accepted or rejected.
    QPushButton* ok = buttons->addButton(qs(t::dialogOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(qs(t::dialogCancel), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(qs(t::dialogNote), this));
    layout->addWidget(buttons);
    site_->setFocus();
}

report::ReportHeading ReportDialog::heading() const {
    // The values are matched to the heading's members by position; as four of them are strings, a
    // changed order would still compile but mix up the fields.
    return {text(site_), text(tag_), text(engineer_), text(comment_), stamps_->isChecked()};
}

std::optional<report::ReportHeading> ReportDialog::ask(const report::ReportHeading& heading,
                                                       QWidget* parent) {
    ReportDialog dialog(heading, parent);
    // The hint is taken after construction, when the layout already holds every row, so the fixed
    // size fits the contents.
    const QSize size = dialog.sizeHint();
    forms::fixSizeAndCentre(dialog, size.width(), size.height());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.heading();
}

}  // namespace kav::gui::app

/*
 * Gives the dialogs a common font: registerDialogFont() maps two family names to one substitute,
 * and dialogFont() asks for the first by name, relying on that mapping where the family itself is
 * not installed.
 */
#include "gui/forms/dialog_font.h"

#include "forms/form_texts.h"

namespace kav::gui::forms {

void registerDialogFont() {
    // fontconfig does not alias these names to the IPA font by itself.
    QFont::insertSubstitution(QString::fromUtf8(kav::forms::texts::dialogFontFamily),
                              QString::fromUtf8(kav::forms::texts::substituteFontFamily));
    QFont::insertSubstitution(QString::fromUtf8(kav::forms::texts::dialogFontFamilyLatin),
                              QString::fromUtf8(kav::forms::texts::substituteFontFamily));
}

QFont dialogFont() {
    QFont font(QString::fromUtf8(kav::forms::texts::dialogFontFamily));
    font.setPointSize(kav::forms::texts::dialogFontPointSize);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace kav::gui::forms

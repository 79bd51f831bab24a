#include "gui/forms/dialog_font.h"

#include "forms/form_texts.h"

namespace kav::gui {

void registerDialogFont() {
    // fontconfig does not alias these names to the IPA font by itself.
    QFont::insertSubstitution(QString::fromUtf8(forms::texts::dialogFontFamily),
                              QString::fromUtf8(forms::texts::substituteFontFamily));
    QFont::insertSubstitution(QString::fromUtf8(forms::texts::dialogFontFamilyLatin),
                              QString::fromUtf8(forms::texts::substituteFontFamily));
}

QFont dialogFont() {
    QFont font(QString::fromUtf8(forms::texts::dialogFontFamily));
    font.setPointSize(forms::texts::dialogFontPointSize);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace kav::gui

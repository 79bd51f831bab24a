#include "gui/forms/dialog_font.h"

#include "gui/forms/form_texts.h"

namespace kav::gui {

void registerDialogFont() {
    // fontconfig does not alias these names to the IPA font by itself.
    QFont::insertSubstitution(QString::fromUtf8(texts::dialogFontFamily),
                              QString::fromUtf8(texts::substituteFontFamily));
    QFont::insertSubstitution(QString::fromUtf8(texts::dialogFontFamilyLatin),
                              QString::fromUtf8(texts::substituteFontFamily));
}

QFont dialogFont() {
    QFont font(QString::fromUtf8(texts::dialogFontFamily));
    font.setPointSize(texts::dialogFontPointSize);
    return font;
}

}  // namespace kav::gui

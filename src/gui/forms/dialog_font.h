#pragma once

#include <QFont>

namespace kav::gui::forms {

// Maps the dialogs' font names to the installed Japanese font; call once before any widget.
void registerDialogFont();

// "ＭＳ Ｐゴシック" 9 pt, the font of every dialog.
QFont dialogFont();

}  // namespace kav::gui::forms

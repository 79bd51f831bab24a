#pragma once

#include <QString>

class QMessageBox;

namespace kav::gui::app {

// The texts of a message as its labels show them: each line as it is, and a path (a run of
// characters holding a "/") never broken across lines.
QString messageMarkup(const QString& plain);

// Gives `box` its text and secondary text, wide enough for their longest line, up to what the
// screen allows; a longer line wraps, but not inside a path.
void setFittedTexts(QMessageBox& box, const QString& text, const QString& detail);

}  // namespace kav::gui::app

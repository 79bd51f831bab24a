#pragma once

#include <QWidget>

namespace kav::gui::forms {

// Gives the window its fixed size and centres it on the primary screen (wherever that screen
// starts); without a screen it stays where it is.
void fixSizeAndCentre(QWidget& window, int width, int height);

}  // namespace kav::gui::forms

#pragma once

#include <QIcon>

namespace kav::gui::app {

// The tool's window icon, drawn at start so it needs no image files.
QIcon appIcon();

// The same picture at one size, for the icon files the installation puts on the desktop.
QPixmap appIconPixmap(int size);

}  // namespace kav::gui::app

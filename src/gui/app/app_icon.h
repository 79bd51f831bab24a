#pragma once

#include <QIcon>

namespace kav::gui {

// The tool's window icon, drawn at start so it needs no image files.
QIcon appIcon();

}  // namespace kav::gui

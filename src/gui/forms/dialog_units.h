#pragma once

#include <QRect>

namespace kav::gui::forms {

// Dialog units to pixels at the scale of the parameter form (395 x 381 units in 675 x 575
// pixels), one factor per axis, rounded to the nearest pixel; every dialog uses it.
int unitsToX(int units);
int unitsToY(int units);
// A rectangle whose edges are rounded, so that neighbours stay neighbours.
QRect unitsToPixels(int x, int y, int w, int h);

}  // namespace kav::gui::forms

/*
 * Converts dialog units to pixels in pure integer arithmetic.
 */
#include "gui/forms/dialog_units.h"

#include "forms/form_template.h"

namespace kav::gui::forms {

using kav::forms::formPixelsHigh;
using kav::forms::formPixelsWide;
using kav::forms::formUnitsHigh;
using kav::forms::formUnitsWide;

int unitsToX(int units) {
    // Adding half the divisor rounds non-negative values: 100 units give (135000 + 395) / 790 =
    // 171, where plain division of 67500 by 395 would give 170.
    return (2 * units * formPixelsWide + formUnitsWide) / (2 * formUnitsWide);
}

int unitsToY(int units) {
    return (2 * units * formPixelsHigh + formUnitsHigh) / (2 * formUnitsHigh);
}

QRect unitsToPixels(int x, int y, int w, int h) {
    const int left = unitsToX(x);
    const int top = unitsToY(y);
    return {left, top, unitsToX(x + w) - left, unitsToY(y + h) - top};
}

}  // namespace kav::gui::forms

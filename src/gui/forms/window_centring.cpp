/*
 * Takes the primary screen's rectangle, origin included, lets kav::forms work out the top left
 * corner and moves the window there; the size is fixed even without a screen.
 */
#include "gui/forms/window_centring.h"

#include <QGuiApplication>
#include <QScreen>

#include "forms/window_centring.h"

namespace kav::gui::forms {

void fixSizeAndCentre(QWidget& window, int width, int height) {
    window.setFixedSize(width, height);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const kav::forms::TopLeft at =
        kav::forms::centredOn({area.x(), area.y(), area.width(), area.height()}, width, height);
    window.move(at.x, at.y);
}

}  // namespace kav::gui::forms

/*
 * Paints the icon in code: a bold white K on a blue rounded square, scaled to the requested size.
 */
#include "gui/app/app_icon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace kav::gui::app {

QPixmap appIconPixmap(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined; clearing it keeps the area outside the rounded
    // corners see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 82, 155));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    QFont font;
    font.setBold(true);
    // Five eighths of the side: 10, 20 and 30 pixels for icons of 16, 32 and 48.
    font.setPixelSize(size * 5 / 8);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("K"));
    return pixmap;
}

QIcon appIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addPixmap(appIconPixmap(size));
    return icon;
}

}  // namespace kav::gui::app

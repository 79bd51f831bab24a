/*
 * Finds a lamp bitmap by number in the Qt resources and cuts it from left to right into square
 * pictures, which callers then fetch by index.
 */
#include "gui/monitor/lamp_images.h"

#include <QBitmap>
#include <QImage>

// Stands outside the namespaces because Q_INIT_RESOURCE does not work inside one.
static void initLampResources() { Q_INIT_RESOURCE(lamps); }

namespace kav::gui::monitor {

namespace {

const QColor transparentColour(0, 128, 128);

}  // namespace

LampImages LampImages::fromBitmap(int bitmapId) {
    initLampResources();
    LampImages list;
    const QImage bitmap(QStringLiteral(":/lamps/%1.bmp").arg(bitmapId));
    if (bitmap.isNull() || bitmap.height() < size) return list;
    // Only whole pictures count: a width of 40 gives two, and the last 8 columns are dropped.
    for (int x = 0; x + size <= bitmap.width(); x += size) {
        QPixmap picture = QPixmap::fromImage(bitmap.copy(x, 0, size, size));
        picture.setMask(picture.createMaskFromColor(transparentColour, Qt::MaskInColor));
        list.images_.push_back(picture);
    }
    return list;
}

QPixmap LampImages::image(int index) const {
    return index >= 0 && index < count() ? images_[index] : QPixmap();
}

}  // namespace kav::gui::monitor

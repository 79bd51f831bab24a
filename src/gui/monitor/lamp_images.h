#pragma once

#include <QPixmap>
#include <QVector>

namespace kav::gui::monitor {

// An image list of 16 x 16 pictures cut from one of the tool's lamp bitmaps, with
// RGB(0, 128, 128) made transparent.
class LampImages {
public:
    static constexpr int size = 16;

    // Empty when the bitmap cannot be loaded.
    static LampImages fromBitmap(int bitmapId);

    bool isEmpty() const { return images_.isEmpty(); }
    int count() const { return static_cast<int>(images_.size()); }
    // Image `index`, or a null pixmap when the list has none such.
    QPixmap image(int index) const;

private:
    QVector<QPixmap> images_;
};

}  // namespace kav::gui::monitor

/*
 * Lays an overlay 6 pixels beyond the given rectangle, above its siblings, and paints the frame
 * along its inner edge.
 */
#include "gui/forms/difference_mark.h"

#include <QPainter>

namespace kav::gui::forms {

DifferenceMark::DifferenceMark(const QRect& around, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(around.adjusted(-margin, -margin, margin, margin));
    raise();
}

void DifferenceMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPen pen(colour(), lineWidth, Qt::DashLine);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The pen is centred on its line, so 2 / 2 = 1 pixel inwards keeps it unclipped.
    const int inset = lineWidth / 2;
    painter.drawRect(rect().adjusted(inset, inset, -inset, -inset));
}

}  // namespace kav::gui::forms

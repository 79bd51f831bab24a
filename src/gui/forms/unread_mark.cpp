/*
 * Draws a highlight-coloured frame around a given area, above the controls but letting mouse
 * clicks through.
 */
#include "gui/forms/unread_mark.h"

#include <QPainter>

namespace kav::gui::forms {

UnreadMark::UnreadMark(const QRect& around, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(around.adjusted(-margin, -margin, margin, margin));
    raise();
}

void UnreadMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight), lineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The pen straddles its path, so insetting by half its width keeps the stroke inside the
    // widget.
    const int inset = lineWidth / 2;
    painter.drawRect(rect().adjusted(inset, inset, -inset, -inset));
}

}  // namespace kav::gui::forms

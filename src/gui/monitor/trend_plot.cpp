/*
 * Draws the graph into an off-screen image and paints the widget from that image. redraw() renders
 * the traces into picture_ and requests a repaint, which paintEvent() answers by copying. stale_
 * carries a redraw that was asked for while hidden over to the next showEvent().
 */
#include "gui/monitor/trend_plot.h"

#include <QPainter>
#include <QVector>

#include "monitor/trend_drawing.h"

namespace kav::gui::monitor {

namespace {

QVector<QLine> toLines(const std::vector<kav::monitor::PlotLine>& lines) {
    QVector<QLine> out;
    out.reserve(static_cast<qsizetype>(lines.size()));
    for (const kav::monitor::PlotLine& l : lines) out.push_back(QLine(l.x1, l.y1, l.x2, l.y2));
    return out;
}

}  // namespace

TrendPlot::TrendPlot(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // Qt no longer erases the background, so paintEvent() has to cover the whole widget itself:
    // the frame through QFrame, the rest by picture or fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TrendPlot::configure(int fullScale, std::vector<std::span<const int>> traces) {
    fullScale_ = fullScale;
    traces_ = std::move(traces);
    stale_ = true;
}

void TrendPlot::redraw() {
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    const QSize size = contentsRect().size();
    // The frame takes 2 pixels per side, so a 100 x 50 widget needs a 96 x 46 picture.
    if (picture_.size() != size) picture_ = QImage(size, QImage::Format_RGB32);
    render(picture_);
    stale_ = false;
    update(contentsRect());
}

void TrendPlot::render(QImage& image) const {
    const int w = image.width();
    const int h = image.height();
    if (w <= 0 || h <= 0) return;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(0, 0, w, h, colours_.background);
    painter.setPen(QPen(colours_.frame, 1));
    // A 1-pixel outline covers one pixel more than the given size, hence w - 1 and h - 1.
    painter.drawRect(0, 0, w - 1, h - 1);

    const kav::monitor::PlotDrawing drawing = kav::monitor::plotDrawing(traces_, fullScale_, w, h);
    painter.setPen(QPen(colours_.grid, 1));
    painter.drawLines(toLines(drawing.grid));
    painter.setPen(QPen(colours_.frame, 1));
    const kav::monitor::PlotLine& c = drawing.centreLine;
    painter.drawLine(c.x1, c.y1, c.x2, c.y2);
    // Traces come last, over grid and centre line, and a later trace covers an earlier one. With
    // two colours set, a third trace turns white.
    for (std::size_t t = 0; t < drawing.traces.size(); ++t) {
        const QColor colour =
            t < colours_.traces.size() ? colours_.traces[t] : QColor(255, 255, 255);
        painter.setPen(QPen(colour, 1));
        painter.drawLines(toLines(drawing.traces[t]));
    }
}

void TrendPlot::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    // Sizes differ before the first redraw, when picture_ is still null; plain background is shown
    // then.
    if (picture_.size() == area.size()) {
        painter.drawImage(area.topLeft(), picture_);
    } else {
        painter.fillRect(area, colours_.background);
    }
}

void TrendPlot::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // The widget already counts as visible here, so redraw() really draws.
    if (stale_) redraw();
}

void TrendPlot::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    stale_ = true;
    if (isVisible()) redraw();
}

}  // namespace kav::gui::monitor

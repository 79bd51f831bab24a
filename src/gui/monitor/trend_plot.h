#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <span>
#include <vector>

namespace kav::gui::monitor {

// The plot area of the trend graph: a grid and any number of traces drawn off screen and
// copied onto the area in one piece, so it never shows a half-drawn state.
class TrendPlot : public QFrame {
    Q_OBJECT
public:
    struct Colours {
        QColor background{0, 0, 0};
        QColor frame{150, 150, 150};
        QColor grid{0, 100, 100};
        std::vector<QColor> traces{{255, 0, 0}, {0, 255, 0}};
    };

    explicit TrendPlot(QWidget* parent = nullptr);

    // The traces are read at each redraw; they must outlive the plot or the next configure.
    void configure(int fullScale, std::vector<std::span<const int>> traces);

    // Draws the whole plot and has it copied to the screen. While hidden only the need is
    // noted, and the drawing happens when the area shows again.
    void redraw();

    // Draws the whole plot into `image` at its size (the area's contents size at a redraw).
    void render(QImage& image) const;
    const QImage& picture() const { return picture_; }
    const Colours& colours() const { return colours_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Colours colours_;
    int fullScale_ = 1000;
    std::vector<std::span<const int>> traces_;
    QImage picture_;
    bool stale_ = true;
};

}  // namespace kav::gui::monitor

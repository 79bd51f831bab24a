#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "gui/monitor/trend_plot.h"
#include "monitor/trend_drawing.h"

namespace kav::gui::monitor {
namespace {

// The plot as drawn off screen: frame, grid, centre line and the two traces in their colours,
// the output one pixel below an equal input.
TEST(TrendPlotDrawing, DrawsGridFrameCentreLineAndTracesOffScreen) {
    std::vector<int> input(556, 800);
    std::vector<int> output(556, 800);
    input[0] = -2;
    output[0] = -2;
    TrendPlot plot;
    plot.resize(559, 254);  // a 555 x 250 drawing inside the sunken edge
    plot.configure(1000, {input, output});
    plot.redraw();
    EXPECT_TRUE(plot.picture().isNull());  // hidden: nothing drawn yet

    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    const QImage& image = plot.picture();
    ASSERT_EQ(image.size(), QSize(555, 250));
    const auto colourAt = [&](int x, int y) { return QColor(image.pixel(x, y)); };
    const TrendPlot::Colours& c = plot.colours();

    EXPECT_EQ(colourAt(3, 3), c.background);
    EXPECT_EQ(colourAt(0, 40), c.frame);
    EXPECT_EQ(colourAt(554, 40), c.frame);
    EXPECT_EQ(colourAt(56, 40), c.grid);    // first vertical grid line
    EXPECT_EQ(colourAt(10, 25), c.grid);    // first horizontal grid line
    EXPECT_EQ(colourAt(30, 125), c.frame);  // centre line
    // 800 is 200 pixels up: the input at y = 50, the output one pixel below.
    EXPECT_EQ(colourAt(300, 50), c.traces[0]);
    EXPECT_EQ(colourAt(300, 51), c.traces[1]);
    EXPECT_EQ(colourAt(1, 50), c.traces[0]);
    // No segment starts at the empty first point: the frame stays.
    EXPECT_EQ(colourAt(0, 50), c.frame);
}

}  // namespace
}  // namespace kav::gui::monitor

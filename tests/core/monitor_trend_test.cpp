/*
 * Checks the path of a trend sample from raw reading to line segment. Conversion turns readings
 * into points of 0 to 1000, the series keeps the newest 556 pairs of input and output, and drawing
 * maps points to pixel lines. A pair enters with handOver and reaches the two traces with
 * takePending. Places not filled yet hold emptyPoint, which drawing must tell apart from a real 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "monitor/trend_conversion.h"
#include "monitor/trend_drawing.h"
#include "monitor/trend_series.h"

namespace kav::monitor {
namespace {

// The scaling lists control mode, voltage scale and current scale. Mode 0 divides by the voltage
// scale, mode 1 by ten times the current scale, mode 2 by ten times their product: 10000 / (20 x
// 100 x 10) x 1000 = 500. The fraction is cut, so 1 of 3 gives 333, and the result is held within
// 0 to 1000.
TEST(TrendConversion, OutputInTenthsOfAPercentPerControlMode) {
    struct Case {
        const char* name;
        int output;
        GraphScaling scaling;
        int point;
    };
    // A zero or negative divisor must give 0, not a division fault. The largest scales multiply to
    // 65535 x 32767 x 10, about 21 thousand million, which does not fit in 32 bits. Modes 3 and 6
    // use no scale and are merely limited.
    const Case cases[] = {
        {"V-FB half of 200 V", 100, {0, 200, 20}, 500},
        {"C-FB half of 20 A", 100, {1, 100, 20}, 500},
        {"W-FB half of 20 x 100", 10000, {2, 100, 20}, 500},
        {"V-FB cut toward zero", 1, {0, 3, 20}, 333},
        {"V-FB over full scale", 300, {0, 200, 20}, 1000},
        {"V-FB negative", -5, {0, 200, 20}, 0},
        {"V-FB zero voltage scale", 100, {0, 0, 20}, 0},
        {"C-FB zero current scale", 100, {1, 100, 0}, 0},
        {"W-FB zero current scale", 100, {2, 100, 0}, 0},
        {"W-FB largest scales do not overflow", 32767, {2, 65535, 32767}, 0},
        {"W-FB negative divisor", 100, {2, 100, -20}, 0},
        {"mode 6 as it is", 640, {6, 200, 20}, 640},
        {"mode 6 limited", 1200, {6, 200, 20}, 1000},
        {"mode 3 below zero", -32768, {3, 200, 20}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outputPoint(c.output, c.scaling), c.point) << c.name;
    }
}

// A divisor of 16777217 has no exact single-precision form; it becomes 16777216.
TEST(TrendConversion, TheWFbDivisorIsRoundedToSinglePrecision) {
    // currentScale 1 x voltageScale 1677721.7 cannot be hit with integers; take the nearest
    // integer product that single precision cannot hold: 3 x 5592406 x 10 = 167772180.
    const GraphScaling scaling{2, 5592406, 3};
    const double exactDivisor = 3.0 * 5592406.0 * 10.0;
    const double singleDivisor = static_cast<float>(exactDivisor);
    // Guards the choice of numbers: near 167772180 single precision has steps of 16, so the
    // divisor becomes 167772176. Were both equal, the test would show nothing about rounding.
    ASSERT_NE(exactDivisor, singleDivisor);
    const int output = 32767;
    EXPECT_EQ(outputPoint(output, scaling), static_cast<int>(output / singleDivisor * 1000));
}

TEST(TrendConversion, InputIsLimited) {
    EXPECT_EQ(inputPoint(1200), 1000);
    EXPECT_EQ(inputPoint(-50), 0);
    EXPECT_EQ(inputPoint(-32768), 0);
    EXPECT_EQ(inputPoint(412), 412);
}

// Mode 6 passes the output through, so each stored value shows which pair it came from. Of the
// pairs 0 to 599 the first 44 fall out on the left, leaving 44 in front and 599 at the back.
TEST(TrendSeries, PairsFillFromTheRightAndTheNewest556Stay) {
    TrendSeries series;
    series.setScaling({6, 100, 20});
    EXPECT_FALSE(series.takePending());
    EXPECT_TRUE(std::all_of(series.input().begin(), series.input().end(),
                            [](int p) { return p == emptyPoint; }));
    for (int i = 0; i < 600; ++i) {
        series.handOver({i, 1000 - i});
        EXPECT_TRUE(series.takePending());
        // Taking consumes the pair; a second call without a new handOver reports nothing and must
        // not shift the traces again.
        EXPECT_FALSE(series.takePending());
    }
    EXPECT_EQ(series.input().front(), 44);
    EXPECT_EQ(series.input().back(), 599);
    EXPECT_EQ(series.output().front(), 1000 - 44);
    EXPECT_EQ(series.output().back(), 401);
    EXPECT_EQ(series.input().size(), 556u);

    series.handOver({5, 5});
    // A dropped pair is gone for good, while the points already stored stay until clear sets them
    // back to emptyPoint.
    series.dropPending();
    EXPECT_FALSE(series.takePending());
    series.clear();
    EXPECT_EQ(series.input().back(), emptyPoint);
    EXPECT_EQ(series.output().front(), emptyPoint);
}

TEST(TrendSeries, APendingPairIsConvertedWithTheScalingOfItsStart) {
    TrendSeries series;
    series.setScaling({0, 200, 20});
    series.handOver({1200, 100});
    series.takePending();
    EXPECT_EQ(series.input().back(), 1000);
    EXPECT_EQ(series.output().back(), 500);
    // One pair fills just the last place, 555; its left neighbour is still empty.
    EXPECT_EQ(series.input()[554], emptyPoint);
}

// Nine vertical lines come first, then nine horizontal ones, at tenths of the width and height.
// They run from pixel 1 to one short of the far edge.
TEST(TrendDrawing, GridAndCentreLine) {
    const std::vector<PlotLine> grid = gridLines(555, 265);
    ASSERT_EQ(grid.size(), 18u);
    EXPECT_EQ(grid[0], (PlotLine{56, 1, 56, 264}));    // 55.5 + 0.5
    EXPECT_EQ(grid[4], (PlotLine{278, 1, 278, 264}));  // 277.5 + 0.5
    EXPECT_EQ(grid[8], (PlotLine{500, 1, 500, 264}));
    EXPECT_EQ(grid[9], (PlotLine{1, 27, 554, 27}));     // 26.5 + 0.5
    EXPECT_EQ(grid[17], (PlotLine{1, 239, 554, 239}));  // 238.5 + 0.5
    EXPECT_EQ(centreLine(555, 265), (PlotLine{0, 133, 555, 133}));
}

TEST(TrendDrawing, PointHeightsFromTopToBottom) {
    EXPECT_EQ(plotHeight(1000, 1000, 265), 265);  // y = 0, the top edge
    // 500 of 1000 on 265 rows is 132.5, cut to 132. Heights below 1 are raised to 1, so a point of
    // 0 or 3 stays visible.
    EXPECT_EQ(plotHeight(500, 1000, 265), 132);
    EXPECT_EQ(plotHeight(0, 1000, 265), 1);  // y = h - 1, the lowest row inside
    EXPECT_EQ(plotHeight(3, 1000, 265), 1);
    EXPECT_EQ(plotHeight(4, 1000, 265), 1);
    EXPECT_EQ(plotHeight(8, 1000, 265), 2);
}

// Index 0 of the result is the input trace, index 1 the output, both against a full scale of 1000.
struct Traces {
    std::vector<int> input = std::vector<int>(556, emptyPoint);
    std::vector<int> output = std::vector<int>(556, emptyPoint);
    std::vector<std::vector<PlotLine>> lines(int w = 555, int h = 265) const {
        const std::span<const int> traces[] = {input, output};
        return traceLines(traces, 1000, w, h);
    }
};

TEST(TrendDrawing, EmptyPointsDrawNothingAndTheNewestSegmentEndsAtTheRightEdge) {
    Traces t;
    EXPECT_TRUE(t.lines()[0].empty());
    t.input.back() = 400;
    t.output.back() = 600;
    EXPECT_TRUE(t.lines()[0].empty());  // one point has no segment
    t.input[554] = 1000;
    t.output[554] = 0;
    const auto lines = t.lines();
    ASSERT_EQ(lines[0].size(), 1u);
    ASSERT_EQ(lines[1].size(), 1u);
    // Height counts up from the bottom and y down from the top: 400 gives 265 x 0.4 = 106, hence y
    // = 159.
    EXPECT_EQ(lines[0][0], (PlotLine{554, 0, 555, 265 - 106}));
    EXPECT_EQ(lines[1][0], (PlotLine{554, 264, 555, 265 - 159}));
}

TEST(TrendDrawing, EqualTracesAreDrawnOnePixelApart) {
    Traces t;
    for (int i = 0; i < 556; ++i) {
        t.input[i] = i % 2 ? 500 : 0;
        t.output[i] = t.input[i];
    }
    const auto lines = t.lines();
    ASSERT_EQ(lines[0].size(), 555u);
    ASSERT_EQ(lines[1].size(), 555u);
    // Half height: the output one pixel lower; at 0 (the bottom row) one pixel higher.
    EXPECT_EQ(lines[0][0], (PlotLine{0, 264, 1, 133}));
    // Without this shift the later trace would hide the earlier one wherever both have the same
    // value.
    EXPECT_EQ(lines[1][0], (PlotLine{0, 263, 1, 134}));
    for (std::size_t i = 0; i < 555; ++i) {
        EXPECT_NE(lines[0][i].y1, lines[1][i].y1) << i;
        EXPECT_NE(lines[0][i].y2, lines[1][i].y2) << i;
    }
}

TEST(TrendDrawing, TracesStretchOverAnyWidth) {
    Traces t;
    std::fill(t.input.begin(), t.input.end(), 1000);
    std::fill(t.output.begin(), t.output.end(), 250);
    // 555 segments share 300 pixels, so neighbours may start at the same x; that is why the check
    // below allows equality.
    const auto lines = t.lines(300, 100);
    EXPECT_EQ(lines[0].front().x1, 0);
    EXPECT_EQ(lines[0].back().x2, 300);
    EXPECT_EQ(lines[0].front().y1, 0);
    EXPECT_EQ(lines[1].front().y1, 75);
    // x never runs backwards.
    for (std::size_t i = 1; i < lines[0].size(); ++i) {
        EXPECT_GE(lines[0][i].x1, lines[0][i - 1].x1);
    }
}

}  // namespace
}  // namespace kav::monitor

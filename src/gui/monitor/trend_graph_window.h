#pragma once

#include <QDialog>
#include <QHash>
#include <QTimer>

#include "gui/monitor/monitor_ids.h"
#include "gui/monitor/monitor_time.h"
#include "monitor/graph_scaling.h"
#include "monitor/polling_step.h"
#include "monitor/trend_series.h"

namespace kav::gui::monitor {

class TrendPlot;

// The trend graph: control input and output over the last 556 polling cycles. Modeless and
// owned by the monitor window; OK and the close box only hide it, with its traces intact.
class TrendGraphWindow : public QDialog {
    Q_OBJECT
public:
    explicit TrendGraphWindow(QWidget* owner, GraphTicks ticks = GraphTicks::timer);

    // The monitor's graph button: shown when hidden, hidden when shown, then repainted.
    void toggle();
    // At each monitor start.
    void clear();
    void setScaling(const kav::monitor::GraphScaling& scaling) { series_.setScaling(scaling); }
    // After each read of the control input.
    void handOver(const kav::monitor::TrendPair& pair) { series_.handOver(pair); }
    // At each monitor stop.
    void dropPending() { series_.dropPending(); }
    // One repaint tick: takes up the pair handed over and redraws when the traces changed.
    // The timer calls it; with stepped ticks the graph's owner does.
    void tick();

    const kav::monitor::TrendSeries& series() const { return series_; }
    TrendPlot* plot() const { return plot_; }
    // The control with the given id, or nullptr.
    QWidget* control(int id) const { return controls_.value(id, nullptr); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void timerTick();

    kav::monitor::TrendSeries series_;
    TrendPlot* plot_ = nullptr;
    QHash<int, QWidget*> controls_;
    QTimer timer_;
    bool cleared_ = false;  // the traces were emptied since the last redraw
};

}  // namespace kav::gui::monitor

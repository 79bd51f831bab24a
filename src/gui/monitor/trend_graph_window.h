#pragma once

#include <QDialog>
#include <QHash>
#include <QTimer>
#include <chrono>

#include "gui/monitor/monitor_ids.h"
#include "monitor/graph_scaling.h"
#include "monitor/polling_step.h"
#include "monitor/trend_series.h"

namespace kav::gui::monitor {

class TrendPlot;

// The periods of the graph's timer. Shortened only where a long run is replayed in seconds.
struct GraphPace {
    std::chrono::milliseconds first{graphIds::firstTickMs};
    std::chrono::milliseconds tick{graphIds::tickMs};
};

// The trend graph: control input and output over the last 556 polling cycles. Modeless and
// owned by the monitor window; OK and the close box only hide it, with its traces intact.
class TrendGraphWindow : public QDialog {
    Q_OBJECT
public:
    explicit TrendGraphWindow(QWidget* owner, GraphPace pace = {});

    // The monitor's graph button: shown when hidden, hidden when shown, then repainted.
    void toggle();
    // At each monitor start.
    void clear();
    void setScaling(const kav::monitor::GraphScaling& scaling) { series_.setScaling(scaling); }
    // After each read of the control input.
    void handOver(const kav::monitor::TrendPair& pair) { series_.handOver(pair); }
    // At each monitor stop.
    void dropPending() { series_.dropPending(); }

    const kav::monitor::TrendSeries& series() const { return series_; }
    TrendPlot* plot() const { return plot_; }
    // The control with the given id, or nullptr.
    QWidget* control(int id) const { return controls_.value(id, nullptr); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void tick();

    kav::monitor::TrendSeries series_;
    TrendPlot* plot_ = nullptr;
    QHash<int, QWidget*> controls_;
    GraphPace pace_;
    QTimer timer_;
    bool cleared_ = false;  // the traces were emptied since the last redraw
};

}  // namespace kav::gui::monitor

/*
 * Shows the trend graph in a modeless window with scale marks, legends and an OK button around a
 * plot. Pairs handed over wait in the series until a tick takes them up, and the plot is redrawn
 * only if that tick changed the traces or they were cleared. Ticks come from a timer that rearms
 * itself, or from the graph's owner when stepped. They go on while the window is hidden, so the
 * traces are current when it is shown again.
 */
#include "gui/monitor/trend_graph_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "gui/forms/dialog_font.h"
#include "gui/forms/dialog_keys.h"
#include "gui/forms/dialog_units.h"
#include "gui/monitor/monitor_ids.h"
#include "gui/monitor/trend_plot.h"
#include "monitor/trend_conversion.h"

namespace kav::gui::monitor {

namespace {

namespace t = texts;

QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Layout in dialog units: the scale marks left of the plot area, the legends and OK below.
constexpr int plotX = 36;
constexpr int plotY = 8;
constexpr int plotW = 320;
constexpr int plotH = 163;
// 36 + 320 + 8 = 364 units, the last 8 being the right margin.
constexpr int unitsWide = plotX + plotW + 8;
// 8 + 163 + 30 = 201 units; the 30 below the plot hold the legends and OK.
constexpr int unitsHigh = plotY + plotH + 30;

// QLabel draws its text in the WindowText role, so changing that one palette entry colours it. The
// parent owns the label.
QLabel* colouredLabel(QWidget* parent, std::string_view s, const QColor& colour) {
    auto* label = new QLabel(text(s), parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

}  // namespace

TrendGraphWindow::TrendGraphWindow(QWidget* owner, GraphTicks ticks) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setWindowTitle(text(t::graphCaption));
    setFont(forms::dialogFont());
    setFixedSize(forms::unitsToX(unitsWide), forms::unitsToY(unitsHigh));
    build();

    if (ticks == GraphTicks::stepped) return;
    // Single shot, with timerTick() starting it again after each repaint, so a slow repaint delays
    // the next tick and ticks do not pile up.
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TrendGraphWindow::timerTick);
    timer_.start(graphIds::firstTickMs);
}

void TrendGraphWindow::build() {
    plot_ = new TrendPlot(this);
    plot_->setObjectName(QString::number(graphIds::plotArea));
    plot_->setGeometry(forms::unitsToPixels(plotX, plotY, plotW, plotH));
    // The plot gets views into the series, not copies, so new values need no further configure()
    // but the series must keep its storage in place. The input comes first and takes the first
    // trace colour, red, as in its legend.
    plot_->configure(kav::monitor::graphFullScale, {series_.input(), series_.output()});
    controls_.insert(graphIds::plotArea, plot_);

    const QRect area = plot_->geometry();
    const QColor black(0, 0, 0);
    // Starting at x = 2, a mark ends 4 pixels short of the width set aside for the scale.
    const int markW = forms::unitsToX(plotX) - 6;
    auto* top = colouredLabel(this, t::scaleTop, black);
    top->setGeometry(2, area.top(), markW, 16);
    auto* middle = colouredLabel(this, t::scaleMiddle, black);
    // The label is 16 pixels high, so 8 above the centre puts its middle on the half-scale line.
    middle->setGeometry(2, area.center().y() - 8, markW, 16);
    auto* bottom = colouredLabel(this, t::scaleBottom, black);
    bottom->setGeometry(2, area.bottom() - 16, markW, 16);
    for (QLabel* mark : {top, middle, bottom})
        mark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    const int belowY = area.bottom() + forms::unitsToY(8);
    auto* inputLegend = colouredLabel(this, t::inputLegend, QColor(255, 0, 0));
    inputLegend->setGeometry(area.left(), belowY, 120, 18);
    inputLegend->setObjectName(QString::number(graphIds::inputLegend));
    controls_.insert(graphIds::inputLegend, inputLegend);
    auto* outputLegend = colouredLabel(this, t::outputLegend, QColor(17, 221, 17));
    outputLegend->setGeometry(area.left() + 130, belowY, 120, 18);
    outputLegend->setObjectName(QString::number(graphIds::outputLegend));
    controls_.insert(graphIds::outputLegend, outputLegend);

    auto* ok = new QPushButton(text(t::ok), this);
    ok->setObjectName(QString::number(graphIds::ok));
    ok->setGeometry(area.right() - 80, belowY - 4, 80, 26);
    ok->setAutoDefault(false);
    // Accepting merely hides the dialog; the object and its series live on for the next toggle().
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    controls_.insert(graphIds::ok, ok);
}

void TrendGraphWindow::toggle() {
    setVisible(!isVisible());
    // Redraws only on becoming visible, so the picture shows the traces as they are now.
    if (isVisible()) plot_->redraw();
}

void TrendGraphWindow::clear() {
    series_.clear();
    // The old picture stays until the next tick; the flag makes that tick redraw even if no new
    // pair has arrived.
    cleared_ = true;
}

// The plot keeps its last picture and repaints from it, so it is drawn again only when its
// traces have changed.
void TrendGraphWindow::tick() {
    // takePending() has to stand first: with cleared_ in front, the short circuit would leave the
    // waiting pair untaken for another tick.
    if (series_.takePending() || cleared_) {
        plot_->redraw();
        cleared_ = false;
    }
}

void TrendGraphWindow::timerTick() {
    tick();
    timer_.start(graphIds::tickMs);
}

// Esc hides the window as OK does; Enter stays with the focused control.
void TrendGraphWindow::keyPressEvent(QKeyEvent* event) {
    // Tested before the shared key handling below, which is there to keep Esc from the dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hide();
        return;
    }
    if (!forms::keepEnterAndEsc(event)) QDialog::keyPressEvent(event);
}

}  // namespace kav::gui::monitor

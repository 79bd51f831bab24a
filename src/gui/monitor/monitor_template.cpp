#include "gui/monitor/monitor_template.h"

#include "gui/monitor/monitor_ids.h"
#include "monitor/monitor_layout.h"
#include "monitor/monitor_texts.h"

namespace kav::gui::monitor {

namespace {

namespace t = texts;
using K = MonitorControlKind;
using kav::monitor::Lamp;
using kav::monitor::monitorLamps;
using kav::monitor::monitorTable;

constexpr int rowTop = 10;
constexpr int rowStep = 30;
constexpr int rowHeight = 22;
constexpr int markerX = 12;
constexpr int labelX = 34;
constexpr int valueX = 208;
constexpr int valueW = 96;
constexpr int rightMarkerX = 324;
constexpr int rightLabelX = 346;
constexpr int lampBoxX = 452;
constexpr int lampStep = 40;

constexpr int rowY(int row) { return rowTop + row * rowStep; }

// Left column: one line per numeric row, marker, label and value, with the row's caption.
#define NUMERIC_ROW(row, labelId)                                                               \
    {K::marker, ids::rowMarkers[row], "", markerX, rowY(row) + 3, 16, 16, row},                 \
        {K::text,   labelId, monitorTable[row].caption, labelX, rowY(row), valueX - labelX - 6, \
         rowHeight, row},                                                                       \
    {                                                                                           \
        K::value, ids::valueControls[row], ids::rowNames[row], valueX, rowY(row), valueW,       \
            rowHeight, row                                                                      \
    }

#define LAMP_CAPTION(i, x, y) \
    { K::caption, ids::lampCaptions[i], monitorLamps[i].caption, x, y, 32, 14, {}, Lamp(i) }
#define LAMP(i, x, y) \
    { K::lamp, ids::lamps[i], monitorLamps[i].caption, x, y, 16, 16, {}, Lamp(i) }

constexpr int lampX(int slot) { return lampBoxX + 8 + slot * lampStep; }

constexpr std::size_t outputLamps = kav::monitor::outputLampsRow;
constexpr std::size_t inputLamps = kav::monitor::inputLampsRow;

constexpr MonitorControl controls[] = {
    NUMERIC_ROW(0, ids::outputLabel),
    NUMERIC_ROW(1, ids::loadVoltageLabel),
    NUMERIC_ROW(2, ids::unnumbered),
    NUMERIC_ROW(3, ids::loadPowerLabel),
    NUMERIC_ROW(4, ids::unnumbered),
    NUMERIC_ROW(5, ids::unnumbered),
    NUMERIC_ROW(6, ids::unnumbered),
    NUMERIC_ROW(7, ids::unnumbered),

    // Output lamps AL1, AL2, DO1, DO2 in their box.
    {K::marker, ids::rowMarkers[outputLamps], "", rightMarkerX, 21, 16, 16, outputLamps},
    {K::text, ids::outputLampsLabel, monitorTable[outputLamps].caption, rightLabelX, 18, 100,
     rowHeight, outputLamps},
    {K::box, ids::unnumbered, "", lampBoxX, 4, 4 * lampStep + 8, 46, outputLamps},
    LAMP_CAPTION(0, lampX(0), 8),
    LAMP_CAPTION(1, lampX(1), 8),
    LAMP_CAPTION(2, lampX(2), 8),
    LAMP_CAPTION(3, lampX(3), 8),
    LAMP(0, lampX(0) + 8, 27),
    LAMP(1, lampX(1) + 8, 27),
    LAMP(2, lampX(2) + 8, 27),
    LAMP(3, lampX(3) + 8, 27),

    // Input lamps DI1 to DI3.
    {K::marker, ids::rowMarkers[inputLamps], "", rightMarkerX, 75, 16, 16, inputLamps},
    {K::text, ids::inputLampsLabel, monitorTable[inputLamps].caption, rightLabelX, 72, 100,
     rowHeight, inputLamps},
    {K::box, ids::inputLampsBox, "", lampBoxX, 58, 3 * lampStep + 8, 46, inputLamps},
    LAMP_CAPTION(4, lampX(0), 62),
    LAMP_CAPTION(5, lampX(1), 62),
    LAMP_CAPTION(6, lampX(2), 62),
    LAMP(4, lampX(0) + 8, 81),
    LAMP(5, lampX(1) + 8, 81),
    LAMP(6, lampX(2) + 8, 81),

    // Analog input and output.
    {K::marker, ids::rowMarkers[10], "", rightMarkerX, 119, 16, 16, 10},
    {K::text, ids::analogInputLabel, monitorTable[10].caption, rightLabelX, 116, 170, rowHeight,
     10},
    {K::value, ids::valueControls[10], ids::rowNames[10], 524, 116, valueW, rowHeight, 10},
    {K::marker, ids::rowMarkers[11], "", rightMarkerX, 149, 16, 16, 11},
    {K::text, ids::analogOutputLabel, monitorTable[11].caption, rightLabelX, 146, 170, rowHeight,
     11},
    {K::value, ids::valueControls[11], ids::rowNames[11], 524, 146, valueW, rowHeight, 11},

    {K::button, ids::startStop, kav::monitor::texts::startButton, rightMarkerX, 182, 140, 28},
    {K::button, ids::graphButton, t::graphButton, 480, 182, 140, 28},
    {K::check, ids::recordCheck, t::recordCheck, rightMarkerX, 218, 296, 20},
    {K::progress, ids::progressBar, "", rightMarkerX, 244, 196, 12},
    {K::text, ids::statusText, t::statusInLayout, rightMarkerX, 258, 196, 18},
    {K::button, ids::closeButton, t::closeButton, 540, 244, 80, 28},

    // Below the visible area.
    {K::value, ids::valueControls[outputLamps], ids::rowNames[outputLamps], 12, 300, 96, rowHeight,
     outputLamps},
    {K::value, ids::valueControls[inputLamps], ids::rowNames[inputLamps], 120, 300, 96, rowHeight,
     inputLamps},
    {K::value, ids::hiddenControlMode, t::controlModeInLayout, 228, 300, 96, rowHeight},
    {K::defaultButton, ids::hiddenOk, t::ok, 340, 300, 80, 28},
};

#undef NUMERIC_ROW
#undef LAMP_CAPTION
#undef LAMP

}  // namespace

std::span<const MonitorControl> monitorTemplate() { return controls; }

bool shownFor(const MonitorControl& control, model::DeviceModel model) {
    if (control.lamp) return kav::monitor::lampShownFor(*control.lamp, model);
    if (control.row) return kav::monitor::rowShownFor(*control.row, model);
    return true;
}

}  // namespace kav::gui::monitor

/*
 * Holds the monitor window's layout as constant tables. One table places the controls with their
 * kind, id and text; the window code walks it in order, creates a widget per entry and later finds
 * the numbered ones by id. Two further lists name the ids to hide for the smaller models. The
 * tables are static, so the spans handed out stay valid for the whole run of the program.
 */
#include "gui/monitor/monitor_template.h"

#include <array>

#include "gui/monitor/monitor_ids.h"
#include "monitor/monitor_texts.h"

namespace kav::gui::monitor {

namespace {

namespace t = texts;
// The rows' captions are the monitor's own, shared with kavctl's table.
namespace rowTexts = kav::monitor::texts;
using K = MonitorControlKind;

constexpr int rowTop = 10;
constexpr int rowStep = 30;
// A 16 pixel marker is set 3 pixels lower than its row, which centres it in the 22: (22 - 16) / 2.
constexpr int rowHeight = 22;
constexpr int markerX = 12;
constexpr int labelX = 34;
// A label ends 6 pixels before the value: 208 - 34 - 6 leaves it 168. The value ends at 208 + 96 =
// 304, 20 short of the right column's markers.
constexpr int valueX = 208;
constexpr int valueW = 96;
constexpr int rightMarkerX = 324;
constexpr int rightLabelX = 346;
constexpr int lampBoxX = 452;
constexpr int lampStep = 40;

// Row 0 starts at 10 and row 7 at 10 + 7 * 30 = 220, so the left column ends at 242, inside the
// height of 280.
constexpr int rowY(int row) { return rowTop + row * rowStep; }

// Left column: one line per numeric row, marker, label and value.
#define NUMERIC_ROW(row, labelId, label)                                                  \
    {K::marker, ids::rowMarkers[row], "", markerX, rowY(row) + 3, 16, 16},                \
        {K::text, labelId, label, labelX, rowY(row), valueX - labelX - 6, rowHeight}, {   \
        K::value, ids::valueControls[row], ids::rowNames[row], valueX, rowY(row), valueW, \
            rowHeight                                                                     \
    }

// Left edge of a 32 pixel caption in a lamp box; the lamp below is 8 further right, which centres
// its 16 pixels. Slot 3 gives 452 + 8 + 120 = 580, and its caption ends at 612, inside the
// four-lamp box that ends at 620.
constexpr int lampX(int slot) { return lampBoxX + 8 + slot * lampStep; }

// The order matters. Widgets created later lie above earlier siblings, so a box has to precede its
// captions and lamps. The output box must also come before the input box, because the window tells
// the two apart by their order.
constexpr MonitorControl controls[] = {
    NUMERIC_ROW(0, ids::outputLabel, kav::monitor::texts::outputInTenthPercent),
    NUMERIC_ROW(1, ids::loadVoltageLabel, rowTexts::loadVoltageLabel),
    NUMERIC_ROW(2, ids::unnumbered, rowTexts::loadCurrentLabel),
    NUMERIC_ROW(3, ids::loadPowerLabel, rowTexts::loadPowerLabel),
    NUMERIC_ROW(4, ids::unnumbered, rowTexts::controlInputLabel),
    NUMERIC_ROW(5, ids::unnumbered, rowTexts::vr1Label),
    NUMERIC_ROW(6, ids::unnumbered, rowTexts::vr2Label),
    NUMERIC_ROW(7, ids::unnumbered, rowTexts::vr3Label),

    // Output lamps AL1, AL2, DO1, DO2 in their box.
    {K::marker, ids::rowMarkers[8], "", rightMarkerX, 21, 16, 16},
    {K::text, ids::outputLampsLabel, kav::monitor::texts::outputLampsKav40, rightLabelX, 18, 100,
     rowHeight},
    {K::box, ids::unnumbered, "", lampBoxX, 4, 4 * lampStep + 8, 46},
    {K::caption, ids::lampCaptions[0], ids::lampNames[0], lampX(0), 8, 32, 14},
    {K::caption, ids::lampCaptions[1], ids::lampNames[1], lampX(1), 8, 32, 14},
    {K::caption, ids::lampCaptions[2], ids::lampNames[2], lampX(2), 8, 32, 14},
    {K::caption, ids::lampCaptions[3], ids::lampNames[3], lampX(3), 8, 32, 14},
    {K::lamp, ids::lamps[0], ids::lampNames[0], lampX(0) + 8, 27, 16, 16},
    {K::lamp, ids::lamps[1], ids::lampNames[1], lampX(1) + 8, 27, 16, 16},
    {K::lamp, ids::lamps[2], ids::lampNames[2], lampX(2) + 8, 27, 16, 16},
    {K::lamp, ids::lamps[3], ids::lampNames[3], lampX(3) + 8, 27, 16, 16},

    // Input lamps DI1 to DI3.
    {K::marker, ids::rowMarkers[9], "", rightMarkerX, 75, 16, 16},
    {K::text, ids::inputLampsLabel, rowTexts::inputLampsLabel, rightLabelX, 72, 100, rowHeight},
    {K::box, ids::inputLampsBox, "", lampBoxX, 58, 3 * lampStep + 8, 46},
    {K::caption, ids::lampCaptions[4], ids::lampNames[4], lampX(0), 62, 32, 14},
    {K::caption, ids::lampCaptions[5], ids::lampNames[5], lampX(1), 62, 32, 14},
    {K::caption, ids::lampCaptions[6], ids::lampNames[6], lampX(2), 62, 32, 14},
    {K::lamp, ids::lamps[4], ids::lampNames[4], lampX(0) + 8, 81, 16, 16},
    {K::lamp, ids::lamps[5], ids::lampNames[5], lampX(1) + 8, 81, 16, 16},
    {K::lamp, ids::lamps[6], ids::lampNames[6], lampX(2) + 8, 81, 16, 16},

    // Analog input and output.
    {K::marker, ids::rowMarkers[10], "", rightMarkerX, 119, 16, 16},
    {K::text, ids::analogInputLabel, rowTexts::analogInputLabel, rightLabelX, 116, 170, rowHeight},
    {K::value, ids::valueControls[10], ids::rowNames[10], 524, 116, valueW, rowHeight},
    {K::marker, ids::rowMarkers[11], "", rightMarkerX, 149, 16, 16},
    {K::text, ids::analogOutputLabel, rowTexts::analogOutputLabel, rightLabelX, 146, 170, rowHeight},
    {K::value, ids::valueControls[11], ids::rowNames[11], 524, 146, valueW, rowHeight},

    {K::button, ids::startStop, kav::monitor::texts::startButton, rightMarkerX, 182, 140, 28},
    {K::button, ids::graphButton, t::graphButton, 480, 182, 140, 28},
    {K::check, ids::recordCheck, t::recordCheck, rightMarkerX, 218, 296, 20},
    {K::progress, ids::progressBar, "", rightMarkerX, 244, 196, 12},
    {K::text, ids::statusText, t::statusInLayout, rightMarkerX, 258, 196, 18},
    {K::button, ids::closeButton, t::closeButton, 540, 244, 80, 28},

    // Below the visible area.
    {K::value, ids::valueControls[8], ids::rowNames[8], 12, 300, 96, rowHeight},
    {K::value, ids::valueControls[9], ids::rowNames[9], 120, 300, 96, rowHeight},
    {K::value, ids::hiddenControlMode, t::controlModeInLayout, 228, 300, 96, rowHeight},
    {K::defaultButton, ids::hiddenOk, t::ok, 340, 300, 80, 28},
};

#undef NUMERIC_ROW

// Must contain every id of the KAV30E list: the window shows the controls of this list again
// before it hides those of the new model, and an id missing here would stay hidden after a change
// of model.
constexpr auto hiddenOnKav30 = std::to_array<int>({
    1352, 1272, 1367, 1353, 1274, 1369, 1354, 1397, 1283, 1375, 1321, 1363, 1322, 1323,
    1364, 1365, 1406, 1324, 1325, 1360, 1361, 1362, 1355, 1284, 1376, 1356, 1285, 1377,
});
// The KAV30 list without 1354, 1397, 1283, 1375, 1321 and 1363, so the input lamp row stays, with
// DI1 as its only lamp. Of the output lamps AL1 stays.
constexpr auto hiddenOnKav30E = std::to_array<int>({
    1352, 1272, 1367, 1353, 1274, 1369, 1322, 1323, 1364, 1365, 1406,
    1324, 1325, 1360, 1361, 1362, 1355, 1284, 1376, 1356, 1285, 1377,
});

}  // namespace

std::span<const MonitorControl> monitorTemplate() { return controls; }

std::span<const int> controlsHiddenFor(model::DeviceModel model) {
    switch (model) {
        case model::DeviceModel::KAV40:
            return {};
        case model::DeviceModel::KAV30:
            return hiddenOnKav30;
        // Any model other than KAV40 and KAV30 gets this layout, so a new enumerator lands here
        // until it has a case of its own.
        default:
            return hiddenOnKav30E;
    }
}

}  // namespace kav::gui::monitor

/*
 * Lays out the monitor window at compile time as one flat list of control descriptions, each with
 * a kind, id, text, pixel rectangle and, where it applies, the monitor row or lamp it belongs to.
 * The list is joined from the numeric rows on the left, two lamp rows on the right and a fixed
 * table for the rest, in that order. monitorTemplate() hands out the filled part, and shownFor()
 * uses the row or lamp of an entry to decide whether a device model shows it.
 */
#include "gui/monitor/monitor_template.h"

#include <array>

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

// All measures are pixels. Eight numeric rows fit the window: the last starts at 10 + 7 * 30 = 220
// and ends at 242, within the height of 280.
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

// Row 3, for example, starts at 10 + 3 * 30 = 100. Markers sit 3 pixels lower, which centres their
// 16 pixels in the row's 22.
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

// Slots count from 0 inside a box, after a margin of 8: slot 0 is at 460, slot 1 at 500.
constexpr int lampX(int slot) { return lampBoxX + 8 + slot * lampStep; }
constexpr int outputLampsY = 4;
constexpr int inputLampsY = 58;

// These two rows show lamps instead of a number. Their value controls still exist, but at y = 300,
// beyond the window's height of 280.
constexpr std::size_t outputLamps = kav::monitor::outputLampsRow;
constexpr std::size_t inputLamps = kav::monitor::inputLampsRow;

// Each NUMERIC_ROW expands to three entries, marker, label and value, so the eight rows give 24.
// The label is 208 - 34 - 6 = 168 wide, which leaves a gap of 6 before the value.
constexpr MonitorControl leftColumn[] = {
    NUMERIC_ROW(0, ids::outputLabel), NUMERIC_ROW(1, ids::loadVoltageLabel),
    NUMERIC_ROW(2, ids::unnumbered),  NUMERIC_ROW(3, ids::loadPowerLabel),
    NUMERIC_ROW(4, ids::unnumbered),  NUMERIC_ROW(5, ids::unnumbered),
    NUMERIC_ROW(6, ids::unnumbered),  NUMERIC_ROW(7, ids::unnumbered),
};

// Below the lamps, the rest of the window.
constexpr MonitorControl rest[] = {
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

// The template's controls in order, in room enough for them.
struct ControlList {
    // Room for 64, of which four output lamps and three input lamps bring the use to 60: 24 on the
    // left, 11 and 9 for the lamp rows, 16 for the rest. Raise it when adding more than four
    // controls.
    std::array<MonitorControl, 64> controls{};
    std::size_t size = 0;

    // The list is filled in a constant expression, so writing past the array stops the build
    // instead of corrupting memory.
    constexpr void add(const MonitorControl& control) { controls[size++] = control; }
};

// A lamp row in the right column: its marker and caption beside the box, the box, and then the
// captions and the pictures of the row's lamps, one slot of the box each in the lamp table's
// order.
constexpr void addLampRow(ControlList& list, std::size_t row, int labelId, int boxId, int boxY) {
    // The box is sized by the number of lamps in the row, so they are counted before it is added:
    // four give 4 * 40 + 8 = 168, three give 128.
    int slots = 0;
    for (const kav::monitor::MonitorLamp& lamp : monitorLamps) slots += lamp.row == row ? 1 : 0;
    list.add({K::marker, ids::rowMarkers[row], "", rightMarkerX, boxY + 17, 16, 16, row});
    list.add(
        {K::text, labelId, monitorTable[row].caption, rightLabelX, boxY + 14, 100, rowHeight, row});
    list.add({K::box, boxId, "", lampBoxX, boxY, slots * lampStep + 8, 46, row});
    // Two passes put all captions of the row ahead of its pictures in the template order. The slot
    // restarts at 0 in each pass, so a picture lands under its own caption.
    for (const bool pictures : {false, true}) {
        int slot = 0;
        for (std::size_t i = 0; i < monitorLamps.size(); ++i) {
            // i runs over the whole lamp table and also indexes ids::lamps and ids::lampCaptions,
            // so the three must keep the same order. slot counts this row's lamps alone.
            if (monitorLamps[i].row != row) continue;
            const Lamp lamp = monitorLamps[i].lamp;
            if (pictures) {
                // The picture is 16 wide and set in by 8, which centres it under the caption's 32.
                // The row stays empty because visibility is decided per lamp.
                list.add({K::lamp,
                          ids::lamps[i],
                          monitorLamps[i].caption,
                          lampX(slot) + 8,
                          boxY + 23,
                          16,
                          16,
                          {},
                          lamp});
            } else {
                list.add({K::caption,
                          ids::lampCaptions[i],
                          monitorLamps[i].caption,
                          lampX(slot),
                          boxY + 4,
                          32,
                          14,
                          {},
                          lamp});
            }
            ++slot;
        }
    }
}

// Being constexpr, the finished list exists before any code runs and needs no initialisation
// order.
constexpr ControlList controls = [] {
    ControlList list;
    for (const MonitorControl& control : leftColumn) list.add(control);
    // AL1, AL2, DO1, DO2, then DI1 to DI3.
    addLampRow(list, outputLamps, ids::outputLampsLabel, ids::unnumbered, outputLampsY);
    addLampRow(list, inputLamps, ids::inputLampsLabel, ids::inputLampsBox, inputLampsY);
    for (const MonitorControl& control : rest) list.add(control);
    return list;
}();

}  // namespace

// The span leaves out the blank entries at the end of the array. It points into static storage, so
// it stays valid for the whole run.
std::span<const MonitorControl> monitorTemplate() {
    return std::span(controls.controls).first(controls.size);
}

bool shownFor(const MonitorControl& control, model::DeviceModel model) {
    // The lamp is asked first, so a single lamp can be hidden while the box, marker and label of
    // its row follow the row's own rule. Entries with neither, such as the buttons, are shown for
    // every model.
    if (control.lamp) return kav::monitor::lampShownFor(*control.lamp, model);
    if (control.row) return kav::monitor::rowShownFor(*control.row, model);
    return true;
}

}  // namespace kav::gui::monitor

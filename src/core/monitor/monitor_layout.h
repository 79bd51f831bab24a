#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/device_model.h"
#include "model/options.h"
#include "model/register_text.h"
#include "monitor/lamps.h"
#include "monitor/monitor_texts.h"

// The monitor's layout: the rows it polls and the lamps it lights, what each is called and which
// models and options have it. The window, kavctl monitor's table and lines, and the simulator's
// live registers all follow this table.
namespace kav::monitor {

// Model bits of the model masks below.
inline constexpr int kav40Bit = 1;
inline constexpr int kav30Bit = 2;
inline constexpr int kav30EBit = 4;

constexpr int modelBit(model::DeviceModel model) {
    switch (model::layoutModel(model)) {
        case model::DeviceModel::KAV40:
            return kav40Bit;
        case model::DeviceModel::KAV30:
            return kav30Bit;
        case model::DeviceModel::KAV30E:
            return kav30EBit;
    }
    return kav30EBit;
}

// The model whose layout a model bit stands for.
constexpr model::DeviceModel modelOfBit(int bit) {
    return bit == kav30Bit    ? model::DeviceModel::KAV30
           : bit == kav30EBit ? model::DeviceModel::KAV30E
                              : model::DeviceModel::KAV40;
}

// One monitored register. A model whose bit is not in `modelMask` neither polls the row nor
// shows it; `optionMask` decides only whether it is polled.
struct MonitorEntry {
    std::string_view label;  // padded with blanks to 21 CP932 bytes, like a catalogue label
    std::string_view registerText;
    std::int16_t modelMask;
    std::uint16_t optionMask;
    // The window's caption of the row as it opens (the output's follows the control mode, the
    // output lamps' the model).
    std::string_view caption;
    std::string_view key;  // its name in kavctl monitor's CSV and JSON

    bool isTerminator() const { return registerText == "0000"; }
};

constexpr std::uint16_t registerNumber(const MonitorEntry& row) {
    return model::registerNumberOf(row.registerText);
}

inline constexpr std::size_t monitorRowCount = 12;

// The rows the monitor's decisions name, as indexes in monitorTable.
inline constexpr std::size_t outputRow = 0;
inline constexpr std::size_t loadCurrentRow = 2;
inline constexpr std::size_t controlInputRow = 4;
inline constexpr std::size_t outputLampsRow = 8;
inline constexpr std::size_t inputLampsRow = 9;

namespace layoutMasks {
inline constexpr std::int16_t all = kav40Bit | kav30Bit | kav30EBit;
inline constexpr std::int16_t kav40 = kav40Bit;
inline constexpr std::int16_t withDigitalInput = kav40Bit | kav30EBit;
}  // namespace layoutMasks

inline constexpr std::array<MonitorEntry, monitorRowCount + 1> monitorRows{{
    {"出力                 ", "0100", layoutMasks::all, 0, texts::outputInTenthPercent, "output"},
    {"負荷電圧             ", "0101", layoutMasks::kav40, 0, "負荷電圧 ( V )", "load_voltage"},
    {"負荷電流             ", "0102", layoutMasks::all, 0, "負荷電流 ( × 0.1A )", "load_current"},
    {"負荷電力             ", "0103", layoutMasks::kav40, 0, "負荷電力 ( × 0.01VA )", "load_power"},
    {"制御入力             ", "0104", layoutMasks::all, 0, "制御入力 ( × 0.1% )", "control_input"},
    {"VR1                  ", "0105", layoutMasks::all, 0, "VR1 操作量 ( × 0.1% )", "vr1"},
    {"VR2                  ", "0106", layoutMasks::all, 0, "VR2 操作量 ( × 0.1% )", "vr2"},
    {"VR3                  ", "0107", layoutMasks::all, 0, "VR3 操作量 ( × 0.1% )", "vr3"},
    {"AL/Do出力            ", "0108", layoutMasks::all, 0, "AL/DO 出力", "al_do"},
    {"Di入力               ", "0109", layoutMasks::withDigitalInput, 0, "DＩ 入力", "di"},
    {"ｱﾅﾛｸﾞ入力            ", "010A", layoutMasks::kav40, model::options::analogAuxInput,
     "ｱﾅﾛｸﾞ入力 ( × 0.1% )", "analog_input"},
    {"ｱﾅﾛｸﾞ出力            ", "010B", layoutMasks::kav40, model::options::analogOutput,
     "ｱﾅﾛｸﾞ出力 ( × 0.1% )", "analog_output"},
    {"                     ", "0000", 0, 0, "", ""},
}};

// 12 rows and the terminator, in polling order.
inline constexpr std::span<const MonitorEntry> monitorTable{monitorRows};

constexpr bool monitorRowApplies(const MonitorEntry& row, int modelBit, std::uint16_t optionWord) {
    if ((row.modelMask & modelBit) == 0) return false;
    return row.optionMask == 0 || (row.optionMask & optionWord) != 0;
}

// Whether the window shows the row for a model, whatever its options.
constexpr bool rowShownFor(std::size_t row, model::DeviceModel model) {
    return row < monitorRowCount && (monitorTable[row].modelMask & modelBit(model)) != 0;
}

// One lamp: its caption, the bit of its row's value that lights it, and the models that have it.
struct MonitorLamp {
    Lamp lamp;
    std::string_view caption;
    std::size_t row;  // outputLampsRow or inputLampsRow
    std::uint16_t bit;
    std::int16_t modelMask;
};

inline constexpr std::size_t lampCount = 7;

// Indexed by Lamp; each row's lamps lowest bit first.
inline constexpr std::array<MonitorLamp, lampCount> monitorLamps{{
    {Lamp::al1, "AL1", outputLampsRow, 1, layoutMasks::all},
    {Lamp::al2, "AL2", outputLampsRow, 2, layoutMasks::kav40},
    {Lamp::do1, "DO1", outputLampsRow, 4, layoutMasks::kav40},
    {Lamp::do2, "DO2", outputLampsRow, 8, layoutMasks::kav40},
    {Lamp::di1, "DI1", inputLampsRow, 1, layoutMasks::withDigitalInput},
    {Lamp::di2, "DI2", inputLampsRow, 2, layoutMasks::kav40},
    {Lamp::di3, "DI3", inputLampsRow, 4, layoutMasks::kav40},
}};

static_assert([] {
    for (std::size_t i = 0; i < lampCount; ++i) {
        if (static_cast<std::size_t>(monitorLamps[i].lamp) != i) return false;
    }
    return true;
}());

constexpr std::size_t lampIndex(Lamp lamp) { return static_cast<std::size_t>(lamp); }

constexpr bool lampShownFor(Lamp lamp, model::DeviceModel model) {
    return (monitorLamps[lampIndex(lamp)].modelMask & modelBit(model)) != 0;
}

// The output lamps' caption for a model: "AL/DO 出力" on a KAV40, "AL 出力" on the others.
constexpr std::string_view outputLampsCaption(model::DeviceModel model) {
    return model::layoutModel(model) == model::DeviceModel::KAV40
               ? monitorTable[outputLampsRow].caption
               : texts::outputLampsSmallModels;
}

}  // namespace kav::monitor

/*
 * Pins down the monitor's row table and which rows, lamps and captions belong to each model.
 * Polling goes by model bit and option mask, while the window goes by the model alone, so a row
 * can be shown without being polled: 010A and 010B on a KAV40 without options. The expected lists
 * are written out here, so a change to the table has to be made in both places.
 */
#include "monitor/monitor_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/catalogue.h"

namespace kav::monitor {
namespace {

using model::DeviceModel;

// Collects the polled registers in table order. It stops at the terminator, so 0000 cannot get in
// whatever its masks are.
std::vector<std::string> polledRegisters(int modelBit, std::uint16_t options) {
    std::vector<std::string> out;
    for (const MonitorEntry& row : monitorTable) {
        if (row.isTerminator()) break;
        if (monitorRowApplies(row, modelBit, options)) out.emplace_back(row.registerText);
    }
    return out;
}

TEST(MonitorLayout, RowsInPollingOrderWithPaddedLabelsAndOneTerminator) {
    std::vector<std::string> registers;
    for (const MonitorEntry& row : monitorTable) {
        registers.emplace_back(row.registerText);
        // The width is counted as in CP932, where a kanji takes two places: "Di入力" is 2 + 4 = 6,
        // and 15 spaces bring it to 21.
        EXPECT_EQ(model::cp932Width(row.label), 21) << row.label;
    }
    EXPECT_EQ(registers,
              (std::vector<std::string>{"0100", "0101", "0102", "0103", "0104", "0105", "0106",
                                        "0107", "0108", "0109", "010A", "010B", "0000"}));
    EXPECT_TRUE(monitorTable.back().isTerminator());
    EXPECT_EQ(monitorTable[9].label, "Di入力" + std::string(15, ' '));
}

TEST(MonitorLayout, RowAppliesFollowsModelAndOptionMasks) {
    using R = std::vector<std::string>;
    // Option 1 adds 010A and option 8 adds 010B, but only on a KAV40: a KAV30 polls the same seven
    // rows with 0xFFFF as with 0. A model bit of 0 matches no row, whatever the options.
    const struct {
        int modelBit;
        std::uint16_t options;
        R registers;
    } cases[] = {
        {kav30Bit, 0, {"0100", "0102", "0104", "0105", "0106", "0107", "0108"}},
        {kav30Bit, 0xFFFF, {"0100", "0102", "0104", "0105", "0106", "0107", "0108"}},
        {kav30EBit, 1, {"0100", "0102", "0104", "0105", "0106", "0107", "0108", "0109"}},
        {kav40Bit,
         0,
         {"0100", "0101", "0102", "0103", "0104", "0105", "0106", "0107", "0108", "0109"}},
        {kav40Bit,
         1,
         {"0100", "0101", "0102", "0103", "0104", "0105", "0106", "0107", "0108", "0109", "010A"}},
        {kav40Bit,
         8,
         {"0100", "0101", "0102", "0103", "0104", "0105", "0106", "0107", "0108", "0109", "010B"}},
        {0, 0xFFFF, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(polledRegisters(c.modelBit, c.options), c.registers)
            << "model bit " << c.modelBit << ", options " << c.options;
    }
}

// The window hides, per model, the rows and lamps the model lacks, whatever its options; a code
// other than 0 and 1 is laid out as the KAV30E.
TEST(MonitorLayout, RowsAndLampsShownPerModel) {
    const struct {
        DeviceModel model;
        std::vector<std::size_t> rows;
        std::vector<Lamp> lamps;
    } cases[] = {
        {DeviceModel::KAV40,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         {Lamp::al1, Lamp::al2, Lamp::do1, Lamp::do2, Lamp::di1, Lamp::di2, Lamp::di3}},
        {DeviceModel::KAV30, {0, 2, 4, 5, 6, 7, 8}, {Lamp::al1}},
        {DeviceModel::KAV30E, {0, 2, 4, 5, 6, 7, 8, 9}, {Lamp::al1, Lamp::di1}},
        {static_cast<DeviceModel>(7), {0, 2, 4, 5, 6, 7, 8, 9}, {Lamp::al1, Lamp::di1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.model));
        std::vector<std::size_t> rows;
        // Asks about each index in rising order, so a row too many, a missing one or a wrong order
        // all show up as a different list.
        for (std::size_t row = 0; row <= monitorRowCount; ++row) {
            if (rowShownFor(row, c.model)) rows.push_back(row);
        }
        EXPECT_EQ(rows, c.rows);
        std::vector<Lamp> lamps;
        for (const MonitorLamp& lamp : monitorLamps) {
            if (lampShownFor(lamp.lamp, c.model)) lamps.push_back(lamp.lamp);
        }
        EXPECT_EQ(lamps, c.lamps);
    }
    EXPECT_EQ(outputLampsCaption(DeviceModel::KAV40), "AL/DO 出力");
    EXPECT_EQ(outputLampsCaption(DeviceModel::KAV30), "AL 出力");
    EXPECT_EQ(outputLampsCaption(DeviceModel::KAV30E), "AL 出力");
}

TEST(MonitorLayout, ModelBitsRoundTrip) {
    for (DeviceModel m : {DeviceModel::KAV40, DeviceModel::KAV30, DeviceModel::KAV30E}) {
        EXPECT_EQ(modelOfBit(modelBit(m)), m);
    }
    // A code outside the three models gets the KAV30E's bit, which agrees with the layout used for
    // such a code above.
    EXPECT_EQ(modelBit(static_cast<DeviceModel>(5)), kav30EBit);
}

}  // namespace
}  // namespace kav::monitor

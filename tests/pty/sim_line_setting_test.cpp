/*
 * Puts three simulated regulators on one line and reads each through a real serial port at every
 * combination of speed, parity and stop bits. Two must answer at one combination alone, the third
 * at all of them. The port is opened afresh for each combination, and the three sessions share it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/serial_port.h"
#include "link/transactions.h"
#include "ports/line_setting.h"
#include "support/sim_fixture.h"

// Regulators that listen at their own line setting, reached through the real serial layer.
namespace kav::sim {
namespace {

using model::DeviceModel;
using model::ParityCode;
using ports::LineSetting;

// Two speeds, three parities and two stop bit counts give 12 settings; kav40Line comes fourth,
// kav30eLine eleventh.
std::vector<LineSetting> allSettings() {
    std::vector<LineSetting> all;
    for (int baud : {9600, 19200}) {
        for (int parity : {ParityCode::even, ParityCode::none, ParityCode::odd}) {
            for (int stopBits : {1, 2}) all.push_back({baud, parity, stopBits});
        }
    }
    return all;
}

TEST(SimLineSetting, EachRegulatorAnswersOnlyAtItsOwnSetting) {
    const LineSetting kav30eLine{19200, ParityCode::odd, 1};
    const LineSetting kav40Line{9600, ParityCode::none, 2};
    testing::InProcessLine line{{{DeviceModel::KAV30E, 1, 7, kav30eLine},
                                 {DeviceModel::KAV40, 0, 2, kav40Line},
                                 {DeviceModel::KAV30, 0, 4}}};
    ASSERT_TRUE(line.started()) << line.error();

    for (const LineSetting& setting : allSettings()) {
        model::CommSettings settings;
        // Of the 36 reads, 22 are expected to bring no normal reply, so the timeout is kept short.
        settings.timeoutMs = 200;
        ports::applyLineSetting(setting, settings);
        link::SerialPort port;
        ASSERT_TRUE(port.openPort(settings, line.sharedFolder()).opened());
        link::LinkSession at7(port, 7);
        link::LinkSession at2(port, 2);
        link::LinkSession at4(port, 4);
        const std::string name = ports::describe(setting);
        // Comparing two booleans checks both directions: silence at its own setting fails, and so
        // does a normal reply at another.
        EXPECT_EQ(link::readRegister(at7, 0x0119).outcome == link::TransactionOutcome::normalReply,
                  setting == kav30eLine)
            << name;
        EXPECT_EQ(link::readRegister(at2, 0x0110).outcome == link::TransactionOutcome::normalReply,
                  setting == kav40Line)
            << name;
        // Without a setting of its own it hears every one.
        EXPECT_EQ(link::readRegister(at4, 0x0119).outcome, link::TransactionOutcome::normalReply)
            << name;
    }
}

}  // namespace
}  // namespace kav::sim

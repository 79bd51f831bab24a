#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/device_model.h"
#include "support/kavctl_run.h"
#include "support/saved_set.h"
#include "support/sim_fixture.h"

// kavctl's whole road: the serial port over a pty against kavsim as a program, with the real
// waits between rows.
namespace kav::cli {
namespace {

using model::DeviceModel;
using testing::CtlRun;
using testing::kavctl;
using testing::saveSet;

// Several --device on one link, one address nobody has.
TEST(KavctlPty, KavsimExecutableServesSeveralDevices) {
    kav::testing::TempFolder folder;
    std::filesystem::create_directory(folder.path() + "/ports");
    const std::string link = folder.path() + "/ports/com1";
    kav::testing::SubprocessSim sim(
        KAVSIM_PATH,
        {"--device", "KAV40:1:15", "--device", "KAV30E:3:1", "--set", "012E=42", "--link", link});
    ASSERT_EQ(sim.readyLine(), "kavsim: KAV40 at 1, KAV30E at 3 ready on " + link);
    const std::string file = saveSet(folder.path() + "/e.kav", DeviceModel::KAV30E, 1,
                                     [](auto& v) { v.currentLimiter = 42; });

    const CtlRun run = kavctl(
        {"--shared-folder", folder.path(), "--timeout", "200", "--address", "2-3", "verify", file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("  address  2  exit 1  no known model answered\n"
                           "  address  3  exit 0  holds the file's set\n"),
              std::string::npos)
        << run.out << run.err;
    EXPECT_EQ(sim.stop(), 0);
}

}  // namespace
}  // namespace kav::cli

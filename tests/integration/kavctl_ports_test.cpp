#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/kavctl_run.h"
#include "support/sim_fixture.h"

namespace kav::cli {
namespace {

namespace fs = std::filesystem;
using model::DeviceModel;
using testing::kavctl;

TEST(KavctlPorts, ShowsTheMapInTextAndJson) {
    testing::InProcessSim sim(DeviceModel::KAV40, 0, 3);
    ASSERT_TRUE(sim.started()) << sim.error();
    const std::string folder = sim.sharedFolder();
    fs::create_symlink("/nonexistent/ttyUSB7", folder + "/ports/com4");

    const testing::CtlRun text = kavctl({"--shared-folder", folder, "ports"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("COM map (" + folder + "/ports)\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  COM3  " + sim.server().slavePath()), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  COM4  /nonexistent/ttyUSB7 (link)"), std::string::npos);
    EXPECT_NE(text.out.find("  COM24 /dev/ttyS23 "), std::string::npos);
    EXPECT_NE(text.out.find("\nserial devices\n"), std::string::npos);

    const testing::CtlRun json = kavctl({"ports", "--shared-folder=" + folder, "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    ASSERT_EQ(doc["ports"].size(), 24u);
    EXPECT_EQ(doc["ports"][2]["com"], 3);
    EXPECT_EQ(doc["ports"][2]["link"], sim.server().slavePath());
    EXPECT_EQ(doc["ports"][2]["state"], "present");
    EXPECT_EQ(doc["ports"][3]["state"], "missing");
    EXPECT_TRUE(doc["ports"][0]["link"].is_null());
    EXPECT_EQ(doc["ports"][0]["path"], "/dev/ttyS0");
    for (const auto& device : doc["devices"]) {
        EXPECT_TRUE(fs::exists(device["path"].get<std::string>())) << device;
    }
}

// What a link holds is shown, never played to the terminal: an escape code in a planted
// target must not recolour the screen or fake a line of the map.
TEST(KavctlPorts, ControlCharactersOfALinksTargetShowAsEscapes) {
    testing::TempFolder folder;
    fs::create_directory(folder.path() + "/ports");
    fs::create_symlink("/dev/\x1b[31mttyUSB0\n  COM9  /dev/ttyUSB9", folder.path() + "/ports/com2");
    const testing::CtlRun run = kavctl({"--shared-folder", folder.path(), "ports"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_NE(run.out.find("  COM2  /dev/\\x1b[31mttyUSB0\\n  COM9  /dev/ttyUSB9 (link)"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("\n  COM9  /dev/ttyUSB9"), std::string::npos);
}

// What --assign is given is looked at first: a folder or a device that is no serial line is
// refused with exit 2; a path not there yet or a device behind another COM number is linked
// with a warning.
TEST(KavctlPorts, AssignLooksAtTheDeviceBeforeLinkingIt) {
    testing::TempFolder folder;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string pty = ::ptsname(master);
    const std::string missing = "/dev/serial/by-id/usb-not-plugged-in";
    const struct {
        std::string target;
        int exitCode;
        std::string said;
    } cases[] = {
        {folder.path(), 2, "kavctl: " + folder.path() + " is a folder, not a serial device\n"},
        {"/dev/null", 2, "kavctl: /dev/null is not a serial device\n"},
        {missing, 0,
         "kavctl: warning: " + missing + " does not exist yet; COM4 leads there once it is "
         "plugged in\n"},
        {pty, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const testing::CtlRun run =
            kavctl({"--shared-folder", folder.path(), "ports", "--assign", "4=" + c.target});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, c.said);
        EXPECT_EQ(fs::exists(fs::symlink_status(folder.path() + "/ports/com4")), c.exitCode == 0);
    }
    EXPECT_EQ(fs::read_symlink(folder.path() + "/ports/com4"), pty);
    const testing::CtlRun twice =
        kavctl({"--shared-folder", folder.path(), "ports", "--assign", "7=" + pty});
    EXPECT_EQ(twice.exitCode, 0);
    EXPECT_EQ(twice.err, "kavctl: warning: " + pty + " is already behind COM4\n");
    EXPECT_EQ(fs::read_symlink(folder.path() + "/ports/com7"), pty);
    ::close(master);
}

TEST(KavctlPorts, AssignAndUnassignFollowTheLinkRules) {
    testing::TempFolder folder;
    const std::string com5 = folder.path() + "/ports/com5";
    testing::CtlRun run = kavctl({"--shared-folder", folder.path(), "ports", "--assign",
                                  "5=/dev/serial/by-id/usb-X-port0", "--assign=6=/dev/ttyUSB1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "COM5 → /dev/serial/by-id/usb-X-port0\nCOM6 → /dev/ttyUSB1\n");
    EXPECT_EQ(fs::read_symlink(com5), "/dev/serial/by-id/usb-X-port0");

    run = kavctl({"--shared-folder", folder.path(), "ports", "--unassign", "5", "--assign",
                  "6=/dev/ttyUSB2"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(com5)));
    EXPECT_EQ(fs::read_symlink(folder.path() + "/ports/com6"), "/dev/ttyUSB2");

    // A terminal device that every machine has, so no warning comes before the refusal.
    folder.write("ports/com3", "planted");
    run = kavctl({"--shared-folder", folder.path(), "ports", "--assign", "3=/dev/ptmx"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(folder.path() + "/ports/com3"), std::string::npos) << run.err;
    // kavctl's own words, as its help and its other complaints.
    EXPECT_EQ(run.err,
              "kavctl: " + folder.path() + "/ports/com3 is not a link; it is left alone\n");
    EXPECT_EQ(folder.read("ports/com3"), "planted");

    testing::TempFolder linked;
    fs::create_symlink(folder.path() + "/ports", linked.path() + "/ports");
    run = kavctl({"--shared-folder", linked.path(), "ports", "--assign", "3=/dev/ptmx"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kavctl: " + linked.path() + "/ports is a link; it is not followed\n");

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"ports", "--assign", "25=/dev/ttyUSB0"},
          {"ports", "--assign", "3"},
          {"ports", "--assign", "3="},
          {"ports", "--unassign", "x"},
          {"ports", "--json", "--unassign", "3"},
          {"ports", "extra"}}) {
        EXPECT_EQ(kavctl(bad).exitCode, 2) << bad.back();
    }
}


// A COM number led to a network line: the URL is checked by the one parser, kept beside the
// links, listed in text and JSON, and removed again by --unassign.
TEST(KavctlPorts, ANetworkLineIsAssignedListedAndUnassigned) {
    testing::TempFolder folder;
    const std::string entry = folder.path() + "/ports/com5.net";
    testing::CtlRun run = kavctl({"--shared-folder", folder.path(), "ports", "--assign",
                                  "5=rfc2217://127.0.0.1:7000", "--assign=6=tcp://[::1]:4001"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "COM5 → rfc2217://127.0.0.1:7000\nCOM6 → tcp://[::1]:4001\n");
    EXPECT_EQ(folder.read("ports/com5.net"), "rfc2217://127.0.0.1:7000\n");

    const testing::CtlRun text = kavctl({"--shared-folder", folder.path(), "ports"});
    EXPECT_NE(text.out.find("  COM5  rfc2217://127.0.0.1:7000 (network)"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find(" network line\n"), std::string::npos) << text.out;
    const nlohmann::json doc =
        nlohmann::json::parse(kavctl({"--shared-folder", folder.path(), "ports", "--json"}).out);
    EXPECT_EQ(doc["ports"][4]["network"], "rfc2217://127.0.0.1:7000");
    EXPECT_EQ(doc["ports"][4]["networkEntry"], entry);
    EXPECT_EQ(doc["ports"][4]["device"], "rfc2217://127.0.0.1:7000");
    EXPECT_EQ(doc["ports"][4]["state"], "network line");
    EXPECT_TRUE(doc["ports"][4]["link"].is_null());
    EXPECT_TRUE(doc["ports"][0]["network"].is_null());
    EXPECT_TRUE(doc["ports"][0]["networkEntry"].is_null());

    run = kavctl({"--shared-folder", folder.path(), "ports", "--assign", "5=rfc2217://127.0.0.1:0"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              "kavctl: rfc2217://127.0.0.1:0: the port 0 is not from 1 to 65535\n");
    EXPECT_EQ(folder.read("ports/com5.net"), "rfc2217://127.0.0.1:7000\n");

    run = kavctl({"--shared-folder", folder.path(), "ports", "--unassign", "5"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));

    fs::create_symlink(folder.path() + "/elsewhere", entry);
    run = kavctl({"--shared-folder", folder.path(), "ports", "--assign", "5=tcp://127.0.0.1:7000"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kavctl: " + entry + " is not a regular file; it is left alone\n");
    EXPECT_FALSE(fs::exists(folder.path() + "/elsewhere"));
}

// A COM number whose network entry was tampered with opens nothing and says so.
TEST(KavctlPorts, APlantedNetworkEntryOpensNothing) {
    testing::TempFolder folder;
    fs::create_directory(folder.path() + "/ports");
    fs::create_symlink("/dev/tty", folder.path() + "/ports/com5.net");
    const testing::CtlRun run =
        kavctl({"--shared-folder", folder.path(), "read", "--port", "5", "-o", folder / "x.kav"});
    EXPECT_EQ(run.exitCode, 3);
    const std::string said = run.out + run.err;
    EXPECT_NE(said.find(folder.path() + "/ports/com5.net は通常のﾌｧｲﾙではないため使いません。"),
              std::string::npos)
        << said;
    EXPECT_FALSE(fs::exists(folder / "x.kav"));
}
}  // namespace
}  // namespace kav::cli

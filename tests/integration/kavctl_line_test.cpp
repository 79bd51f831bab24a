/*
 * Runs kavctl's read, write and verify commands against simulated regulators and checks exit
 * status, printed text, JSON, saved files and communication logs together. A test sets up a device
 * or a line of three, saves a parameter set to a file, plants register values or faults, then
 * passes the command's arguments and the simulated port to kavctl. Faults and register values live
 * in the simulator and last from one run to the next within a test, so the order of runs matters.
 * The last test gives bad command lines and needs no device.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "model/catalogue.h"
#include "model/parameter_file.h"
#include "support/kavctl_run.h"
#include "support/saved_set.h"
#include "support/simulated_port.h"

namespace kav::cli {
namespace {

using model::DeviceModel;
using testing::CtlRun;
using testing::kavctl;
using testing::readText;
using testing::saveSet;

// The request lines of a comm log, numbers included.
std::vector<std::string> requestsOf(const std::string& log) {
    std::vector<std::string> requests;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // The whole line is kept, with its running number, so comparing two results checks the
        // position of each request as well as its content. Replies and heading lines lack the
        // marker and drop out.
        if (line.find("PC->KAV: ") != std::string::npos) requests.push_back(line);
    }
    return requests;
}

// The folder and the 50 ms timeout go in front, so rest may begin with more line options before
// the command word, as in {"--address", "4", "verify", file}. The short timeout keeps requests to
// silent devices cheap; a test that needs a longer one builds its own arguments.
std::vector<std::string> lineArgs(const std::string& folder, std::vector<std::string> rest) {
    std::vector<std::string> args{"--shared-folder", folder, "--timeout", "50"};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

TEST(KavctlVerify, ADeviceHoldingTheSetReadsAsReadDoesAndWritesNothing) {
    kav::testing::SimulatedDevice sim(DeviceModel::KAV30E, 1);
    const std::string folder = sim.sharedFolder();
    // The file is saved with the same model and option value as the simulated device and no edits,
    // which is what lets verify find both sides equal.
    const std::string file = saveSet(folder + "/set.kav", DeviceModel::KAV30E, 1);

    const CtlRun read = kavctl(lineArgs(folder, {"read"}), sim.port());
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const std::string readLog = readText(folder + "/comlog.txt");
    // With the first log gone, the log read further down can hold only verify's requests. Left in
    // place, read's requests could be counted among them and upset both the comparison and the
    // count of 18.
    std::filesystem::remove(folder + "/comlog.txt");

    const CtlRun run = kavctl(lineArgs(folder, {"verify", file}), sim.port());
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out,
              "ﾊﾟﾗﾒｰﾀ読出し中.......\n"
              "KAV30E ﾊﾟﾗﾒｰﾀ読出し中.......\n"
              "--- KAV30E ﾊﾟﾗﾒｰﾀ読出し終了 ---\n"
              "device 1: holds the file's set\n");
    const std::string log = readText(folder + "/comlog.txt");
    EXPECT_NE(log.find("< Parameter Read >"), std::string::npos);
    // The same requests in the same order (a live value in a reply may differ), none a write.
    EXPECT_EQ(requestsOf(log), requestsOf(readLog));
    EXPECT_EQ(requestsOf(log).size(), 18u);  // 0110, 0119, 0102 and 15 rows
    // A request carries the two-digit address after (STX), then 1R for a read, where a write has
    // 1W. Finding 011R in each line shows that it went to address 1 and that it was a read.
    for (const std::string& request : requestsOf(log)) {
        EXPECT_NE(request.find("(STX)011R"), std::string::npos) << request;
    }
}

TEST(KavctlVerify, DifferencesAreNamedAndTheModelComesFirst) {
    kav::testing::SimulatedDevice sim(DeviceModel::KAV40, 15);
    const std::string folder = sim.sharedFolder();
    // The file saved below keeps 0 (AL1) in this register, so the device's 1 (AL2) is the planted
    // difference. The table puts the file's value on the left and the device's on the right.
    sim.regulator().setRegister(0x0124, 1);

    const std::string same = saveSet(folder + "/kav40.kav", DeviceModel::KAV40, 15);
    const CtlRun changed = kavctl(lineArgs(folder, {"verify", same}), sim.port());
    EXPECT_EQ(changed.exitCode, 1);
    EXPECT_NE(changed.out.find("device 1: differs from the file\n"), std::string::npos);
    // The leading newline ties the match to the start of a table row, so the same digits elsewhere
    // in the output cannot satisfy it. The column spacing is part of the expected text, and a
    // change of layout breaks this check.
    EXPECT_NE(
        changed.out.find("\n0124  電流異常警報              0 AL1                             "
                         "1 AL2\n"),
        std::string::npos)
        << changed.out;

    const std::string other = saveSet(folder + "/kav30.kav", DeviceModel::KAV30, 1);
    const CtlRun model = kavctl(lineArgs(folder, {"verify", other}), sim.port());
    EXPECT_EQ(model.exitCode, 1);
    // The text before the verdict reports the progress of the read. Cutting it off makes the line
    // count below fixed: the first getline takes the verdict, the second the column heads, and the
    // third the first difference, which has to be the model.
    const std::size_t verdict = model.out.find("device 1: differs from the file\n");
    ASSERT_NE(verdict, std::string::npos) << model.out;
    std::istringstream after(model.out.substr(verdict));
    std::string line;
    std::getline(after, line);
    std::getline(after, line);  // the column heads
    std::getline(after, line);
    EXPECT_EQ(line, "model                      KAV30                             KAV40");
}

TEST(KavctlVerify, AnUnansweredRowOrDeviceIsIncompleteAndNoPortIsThree) {
    kav::testing::SimulatedDevice sim(DeviceModel::KAV30, 1, 4);
    const std::string folder = sim.sharedFolder();
    const std::string file = saveSet(folder + "/set.kav", DeviceModel::KAV30, 1);
    // One silent register is enough to turn the verdict from a comparison into "read incomplete".
    // The row still shows the file's value, with (no reply) in place of the device's.
    sim.regulator().setFault(0x012F, sim::Fault::noReply);

    const CtlRun row = kavctl(lineArgs(folder, {"--address", "4", "verify", file}), sim.port());
    EXPECT_EQ(row.exitCode, 1);
    EXPECT_NE(row.out.find("device 4: read incomplete\n"), std::string::npos) << row.out;
    EXPECT_NE(row.out.find("\n012F  ﾋｰﾀ断線警報電流           0 %" + std::string(26, ' ') +
                           "(no reply)\n"),
              std::string::npos)
        << row.out;

    // Nothing on the simulated line has address 5, so no model is identified. The exact match on
    // the output shows that neither a model name nor a table of rows is printed in that case.
    const CtlRun silent = kavctl(lineArgs(folder, {"--address", "5", "verify", file}), sim.port());
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_EQ(silent.out, "ﾊﾟﾗﾒｰﾀ読出し中.......\ndevice 5: no known model answered\n");

    // This result applies to later openings of the same port, so the case has to come after the
    // two that need a working line.
    sim.port().openResult = link::PortOpenResult::missing;
    const CtlRun noPort =
        kavctl(lineArgs(folder, {"--port", "2", "--address", "4", "verify", file}), sim.port());
    EXPECT_EQ(noPort.exitCode, 3) << noPort.out;
}

// The KAV40 answers 0110 and then nothing: verify and read say what it did answer.
TEST(KavctlVerify, ADeviceSilentAfterTheModelRequestIsNotASilentDevice) {
    kav::testing::SimulatedDevice sim(DeviceModel::KAV40, 15);
    const std::string folder = sim.sharedFolder();
    const std::string file = saveSet(folder + "/set.kav", DeviceModel::KAV40, 15);
    // The single reply allowed is spent on the model request. That is why the failure text can
    // name KAV40 while optionsAnswered is false: 0119 is asked after the line has gone.
    sim.hangUpAfter(1);

    const CtlRun verify = kavctl(lineArgs(folder, {"verify", "--json", file}), sim.port());
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_NE(verify.err.find("KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗\n"
                              "回線が切断されました (22 個のﾊﾟﾗﾒｰﾀを読み出せませんでした)\n"
                              "device 1: read incomplete\n"
                              "the option registers got no normal reply\n"),
              std::string::npos)
        << verify.err;
    // With --json the document has stdout to itself, so the tool's own texts are looked for in err
    // above and only the document's fields here.
    EXPECT_NE(verify.out.find("\"outcome\":\"read incomplete\",\"optionsAnswered\":false,"),
              std::string::npos)
        << verify.out;
    EXPECT_EQ(verify.out.find("no known model"), std::string::npos);
}

// The simulator answers 012C after 399 ms, after a 200 ms timeout, when the next request is
// already out: its value never passes for 012D's, which reads as the device holds it.
TEST(KavctlVerify, ALateReplyIsNeverTakenForTheNextRegister) {
    kav::testing::SimulatedDevice sim(DeviceModel::KAV40, 15);
    sim.regulator().setRegister(0x012C, 11);
    // A reply after 399 ms misses its own 200 ms timeout but still falls before 400 ms, the end of
    // a second such wait. The value 11 differs from what the file holds, so if it were credited to
    // 012D, that register would appear as a difference too.
    sim.regulator().setDelay(0x012C, 399);
    const std::string file = saveSet(sim.sharedFolder() + "/set.kav", DeviceModel::KAV40, 15);

    const CtlRun run = kavctl(
        {"--shared-folder", sim.sharedFolder(), "--timeout", "200", "verify", file}, sim.port());
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("device 1: read incomplete\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n012C  "), std::string::npos) << run.out;
    // The table lists rows that differ or got no reply. No row for 012D therefore means that it
    // was answered and matched the file.
    EXPECT_EQ(run.out.find("\n012D  "), std::string::npos) << run.out;
}

TEST(KavctlVerify, JsonGoesAloneToStdout) {
    kav::testing::SimulatedDevice sim(DeviceModel::KAV30, 1);
    const std::string folder = sim.sharedFolder();
    // A negative value checks that the document carries the raw number, -1, beside its meaning,
    // VR1. In each difference "a" is the file's side and "b" the device's.
    sim.regulator().setRegister(0x012E, -1);
    const std::string file = saveSet(folder + "/set.kav", DeviceModel::KAV30, 1);

    const CtlRun run = kavctl(lineArgs(folder, {"verify", "--json", file}), sim.port());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.front(), '{');
    // One newline in total, together with the opening brace, shows that no progress text is mixed
    // in and that a script can parse stdout as it stands.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
    EXPECT_NE(run.out.find("\"devices\":[{\"address\":1,\"exitCode\":1,\"outcome\":\"differs from "
                           "the file\",\"optionsAnswered\":true,\"equal\":false,"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"b\":{\"register\":\"012E\",\"label\":\"電流ﾘﾐｯﾀ\",\"value\":-1,"
                           "\"meaning\":\"VR1\""),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("],\"exitCode\":1}\n"), std::string::npos);
    EXPECT_NE(run.err.find("KAV30 ﾊﾟﾗﾒｰﾀ読出し中......."), std::string::npos);
}

// Three regulators on one line; the one at address 2 is silent.
class LineOfThree : public ::testing::Test {
protected:
    // Runs before each test on a newly built line. regulator() counts from 0, so index 1 is the
    // device at address 2. Only its replies to 0110 and 0119 are suppressed, which is enough to
    // leave it unidentified, and its registers can still be inspected to show that nothing was
    // written.
    void SetUp() override {
        line.regulator(1).setFault(0x0110, sim::Fault::noReply);
        line.regulator(1).setFault(0x0119, sim::Fault::noReply);
    }

    // Each entry is model, option value, address. The model at address 2 differs from its
    // neighbours, so output that named it by mistake would stand out.
    kav::testing::SimulatedLine line{
        {{DeviceModel::KAV30, 1, 1}, {DeviceModel::KAV40, 9, 2}, {DeviceModel::KAV30, 1, 3}}};
    // Members are initialised in the order they are declared, so this has to stay below line,
    // whose folder it asks for.
    std::string folder = line.sharedFolder();
};

TEST_F(LineOfThree, ReadSavesOneFilePerAnsweringAddressAndSummarises) {
    // Different limits at addresses 1 and 3 make the saved files distinguishable: if the two were
    // swapped or one overwrote the other, the 80 and 90 checked below would not both hold.
    line.regulator(0).setRegister(0x012E, 80);
    line.regulator(2).setRegister(0x012E, 90);

    const CtlRun run =
        kavctl(lineArgs(folder, {"--address", "1-3", "--comlog", folder + "/log-{addr}.txt", "read",
                                 "-o", folder + "/line-{addr}.kav"}),
               line.port());
    // The run as a whole reports 1 because address 2 failed, although the devices on either side
    // of it were read and saved. A silent device does not stop the addresses after it.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.out.find("summary\n"
                           "  address  1  exit 0  KAV30 read, saved as " +
                           folder +
                           "/line-1.kav\n"
                           "  address  2  exit 1  no known model answered\n"
                           "  address  3  exit 0  KAV30 read, saved as " +
                           folder + "/line-3.kav\n"),
              std::string::npos)
        << run.out;
    model::ParameterValues one, three;
    ASSERT_EQ(model::readParameterFile(folder + "/line-1.kav", one).outcome,
              model::ParameterFileOutcome::success);
    ASSERT_EQ(model::readParameterFile(folder + "/line-3.kav", three).outcome,
              model::ParameterFileOutcome::success);
    EXPECT_EQ(one.currentLimiter, 80);
    EXPECT_EQ(three.currentLimiter, 90);
    EXPECT_FALSE(std::filesystem::exists(folder + "/line-2.kav"));
    // Each device's frames went to its own log, addressed to it alone.
    EXPECT_NE(readText(folder + "/log-3.txt").find("(STX)031R"), std::string::npos);
    EXPECT_EQ(readText(folder + "/log-3.txt").find("(STX)011R"), std::string::npos);
    EXPECT_NE(readText(folder + "/log-2.txt").find("(STX)021R"), std::string::npos);
}

TEST_F(LineOfThree, WriteThenVerifyOneFileOnEveryAddress) {
    // The last argument edits the set before it is saved. The two fields land in registers 012C
    // and 012F, where the checks after the write look for 55 and 30.
    const std::string file = saveSet(folder + "/master.kav", DeviceModel::KAV30, 1, [](auto& v) {
        v.slowUpTime = 55;
        v.heaterBreakCurrent = 30;
    });

    const CtlRun write = kavctl(lineArgs(folder, {"--address", "1-3", "write", file}), line.port());
    EXPECT_EQ(write.exitCode, 1);
    EXPECT_NE(write.out.find("summary\n"
                             "  address  1  exit 0  --- KAV30 ﾊﾟﾗﾒｰﾀ書込み終了 ---\n"
                             "  address  2  exit 1  "),
              std::string::npos)
        << write.out;
    EXPECT_NE(write.out.find("  address  3  exit 0  "), std::string::npos);
    // The silent KAV40 at 2 is not named, nor is the file's KAV30 said to have failed there.
    EXPECT_NE(write.out.find("== address 2 ==\n"
                             "ﾊﾟﾗﾒｰﾀ書込み中.......\n"
                             "device 2: no known model answered\n"
                             "== address 3 =="),
              std::string::npos)
        << write.out;
    EXPECT_EQ(write.out.find("書込み失敗"), std::string::npos);
    EXPECT_EQ(line.regulator(0).registerValue(0x012C), 55);
    EXPECT_EQ(line.regulator(2).registerValue(0x012F), 30);
    // The device at address 2 keeps its 10 in 012C; had the write reached it, the file's 55 would
    // be there.
    EXPECT_EQ(line.regulator(1).registerValue(0x012C), 10);

    // Naming only the two answering addresses gives 0. The range 1-3 used afterwards takes in the
    // silent one again and gives 1 for the same file and the same registers.
    const CtlRun verify =
        kavctl(lineArgs(folder, {"--address", "1,3", "verify", file}), line.port());
    EXPECT_EQ(verify.exitCode, 0) << verify.out;
    EXPECT_NE(verify.out.find("summary\n"
                              "  address  1  exit 0  holds the file's set\n"
                              "  address  3  exit 0  holds the file's set\n"),
              std::string::npos)
        << verify.out;

    const CtlRun all =
        kavctl(lineArgs(folder, {"--address", "1-3", "verify", "--json", file}), line.port());
    EXPECT_EQ(all.exitCode, 1);
    EXPECT_NE(all.out.find("\"devices\":[{\"address\":1,\"exitCode\":0,\"outcome\":\"holds "
                           "the file's set\""),
              std::string::npos)
        << all.out;
    // The closing brace straight after "model":null is part of the match: a device that was never
    // identified gets no comparison fields at all.
    EXPECT_NE(all.out.find("{\"address\":2,\"exitCode\":1,\"outcome\":\"no known model "
                           "answered\",\"optionsAnswered\":false,\"model\":null}"),
              std::string::npos)
        << all.out;
    EXPECT_NE(all.out.find("{\"address\":3,\"exitCode\":0,"), std::string::npos);
    EXPECT_NE(all.err.find("  address  2  exit 1  no known model answered\n"), std::string::npos);
}

// write --verify reads every device it wrote in full back, on the same opening, and compares.
TEST_F(LineOfThree, WriteVerifyReadsBackAndNamesWhatTheDeviceKept) {
    const std::string file = saveSet(folder + "/master.kav", DeviceModel::KAV30, 1, [](auto& v) {
        v.slowUpTime = 55;
        v.currentLimiter = 90;
    });
    line.regulator(2).setRegister(0x012E, 80);
    // The device goes through the write but holds on to 80, so only reading it back reveals the
    // difference from the file's 90. slowUpTime is still accepted there, which leaves 012E as the
    // register to be named.
    line.regulator(2).setFault(0x012E, sim::Fault::ignoreWrite);

    const CtlRun run =
        kavctl(lineArgs(folder, {"--address", "1-3", "--comlog", folder + "/log-{addr}.txt",
                                 "write", "--verify", file}),
               line.port());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("summary\n"
                           "  address  1  exit 0  written and read back equal to the file\n"
                           "  address  2  exit 1  no known model answered\n"
                           "  address  3  exit 1  written, but it reads back differently\n"),
              std::string::npos)
        << run.out;
    // Searching only from address 3's heading keeps text printed for addresses 1 and 2 from
    // satisfying the checks that follow.
    const std::size_t three = run.out.find("== address 3 ==\n");
    ASSERT_NE(three, std::string::npos);
    const std::string third = run.out.substr(three);
    EXPECT_NE(third.find("KAV30 ﾊﾟﾗﾒｰﾀ書込み失敗\n"
                         "device 3: written, but it reads back differently\n"),
              std::string::npos)
        << third;
    EXPECT_NE(third.find("\n012E  電流ﾘﾐｯﾀ" + std::string(17, ' ') + "90 %" + std::string(30, ' ') +
                         "80 %\n"),
              std::string::npos)
        << third;
    // One log per device: the write's frames, then the read-back's.
    const std::string log = readText(folder + "/log-3.txt");
    EXPECT_NE(log.find("< Parameter Write >"), std::string::npos);
    const std::vector<std::string> requests = requestsOf(log);
    // back() on an empty vector is undefined, so the test must stop here if the log held no
    // requests. The last one should be the read of 013F at address 3, the final row of the
    // read-back.
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests.back().find("(STX)031R013F"), std::string::npos) << requests.back();
    EXPECT_EQ(line.regulator(0).registerValue(0x012C), 55);
}

// Each case prepares one fault and names the exit status and outcome that write --verify must
// report for it. Only an undisturbed write whose read-back equals the file gives 0.
TEST(KavctlWriteVerify, ExitStatusesAndJson) {
    struct Case {
        const char* name;
        std::function<void(kav::testing::SimulatedDevice&)> prepare;
        int exitCode;
        std::string outcome;
    };
    // The hang-up counts follow from a KAV30's 13 rows. The write takes 19 exchanges and the
    // read-back starts with 3 for identification, so 19 + 3 + 12 = 34 leaves just the thirteenth
    // row, 013F, unanswered. A change in the number of requests in either sequence means these
    // counts must change too.
    const Case cases[] = {
        {"verified", [](auto&) {}, 0, "written and read back equal to the file"},
        {"kept", [](auto& sim) { sim.regulator().setFault(0x012C, sim::Fault::ignoreWrite); }, 1,
         "written, but it reads back differently"},
        // A KAV30's write is 19 requests; the line dies before the read-back.
        {"lost", [](auto& sim) { sim.hangUpAfter(19); }, 1,
         "written, but no known model answered the read-back"},
        // ... and here after the read-back's identification and all its rows but the last.
        {"cut", [](auto& sim) { sim.hangUpAfter(34); }, 1,
         "written, but its read-back is incomplete"},
        {"refused", [](auto& sim) { sim.regulator().setFault(0x0102, sim::Fault::noReply); }, 1,
         "KAV30 ﾊﾟﾗﾒｰﾀ書込み失敗"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for every case, since a planted fault or a dead line would otherwise carry
        // over into the next one.
        kav::testing::SimulatedDevice sim(DeviceModel::KAV30, 1);
        const std::string folder = sim.sharedFolder();
        const std::string file =
            saveSet(folder + "/set.kav", DeviceModel::KAV30, 1, [](auto& v) { v.slowUpTime = 55; });
        c.prepare(sim);
        const CtlRun run =
            kavctl(lineArgs(folder, {"write", "--verify", "--json", file}), sim.port());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // The document alone on stdout, the tool's texts on stderr.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        EXPECT_NE(run.out.find("\"devices\":[{\"address\":1,\"exitCode\":" +
                               std::to_string(c.exitCode) + ",\"outcome\":\"" + c.outcome + "\""),
                  std::string::npos)
            << run.out;
        // The device's own status is checked above and the run's here, at the end of the document.
        // With one device on the line the two are equal.
        EXPECT_NE(run.out.find("\"exitCode\":" + std::to_string(c.exitCode) + "}\n"),
                  std::string::npos);
        EXPECT_NE(run.err.find("ﾊﾟﾗﾒｰﾀ書込み中"), std::string::npos);
        // name is a plain character pointer, and == on two of those compares addresses. Building a
        // std::string makes it compare the text.
        if (std::string(c.name) == "cut") {
            EXPECT_NE(run.out.find("\"b\":{\"register\":\"013F\",\"label\":\"電源瞬停対応機能\","
                                   "\"value\":null,"),
                      std::string::npos)
                << run.out;
            EXPECT_NE(run.out.find("\"unanswered\":1}"), std::string::npos);
        }
        // The file's 55 is listed under "a" with its unit of × 0.1sec, that is 5.5 seconds. The
        // ignored write leaves the device's older value under "b".
        if (std::string(c.name) == "kept") {
            EXPECT_NE(run.out.find("\"equal\":false"), std::string::npos);
            EXPECT_NE(run.out.find("{\"register\":\"012C\",\"a\":{\"register\":\"012C\","
                                   "\"label\":\"変化率制限\",\"value\":55,"),
                      std::string::npos)
                << run.out;
            EXPECT_NE(run.out.find("\"caption\":\"変化率制限\",\"unit\":\"× 0.1sec\"},\"b\":{"),
                      std::string::npos)
                << run.out;
        }
    }
}

// The first case is refused because three devices would share one output name without {addr} in
// it. The other lists start below 1, run backwards, repeat an address, or leave an item or a
// range's end empty. The rest combine a command with an option it does not take or give it the
// wrong number of files.
TEST(KavctlLine, BadAddressListsAndPatternsAreUsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"--address", "1-3", "read", "-o", "same.kav"},
        {"--address", "0-3", "read"},
        {"--address", "3-1", "read"},
        {"--address", "1,1", "read"},
        {"--address", "1,,2", "read"},
        {"--address", "1-", "read"},
        {"--address", "1", "show", "a.kav"},
        {"--json", "read"},
        {"--json", "write", "a.kav"},
        {"--verify", "read"},
        {"verify", "--verify", "a.kav"},
        {"diff", "a.kav"},
        {"show"},
        {"verify", "a.kav", "-o", "b.kav"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        SCOPED_TRACE(shown);
        const CtlRun run = kavctl(args);
        EXPECT_EQ(run.exitCode, 2);
        // The complaint is cut out of this single line: 8 characters for "kavctl: " in front and 1
        // for the newline behind, hence size - 9. From "kavctl: bad\n", 12 characters long,
        // substr(8, 3) leaves "bad".
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
        // Who asked for JSON gets the complaint as a document, even where --json is refused.
        const std::string complaint = run.err.substr(8, run.err.size() - 9);
        // The complaint is pasted into the expected document unescaped, so a case whose message
        // contains a double quote would not match here. Cases that ask for JSON must also have
        // --json as their first argument, because only args[0] is looked at.
        EXPECT_EQ(run.out,
                  args[0] == "--json" ? "{\"error\":\"" + complaint + "\",\"exitCode\":2}\n" : "");
    }
}

}  // namespace
}  // namespace kav::cli

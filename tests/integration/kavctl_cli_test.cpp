#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/monitor_lines.h"
#include "model/catalogue.h"
#include "model/parameter_file.h"
#include "model/settings_file.h"
#include "support/kavctl_run.h"
#include "support/saved_set.h"
#include "support/simulated_port.h"

namespace kav::cli {
namespace {

using model::DeviceModel;
using testing::CtlRun;
using testing::kavctl;
using testing::readText;

// The stream is a temporary, so the file is flushed and closed at the end of the statement and is
// complete on disk before kavctl is started. The model is encoded along with the settings, which
// lets a test store one that differs from the connected device.
void writeSettings(const std::string& folder, const model::CommSettings& s, DeviceModel m) {
    const auto bytes = model::encodeSettings(s, m);
    std::ofstream(folder + "/KavTool.ini", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

// Only the timeout and the address are set; the rest keeps the defaults of CommSettings. 50 ms is
// the shortest timeout that --timeout accepts, so an unanswered request costs little time.
model::CommSettings fastSettings(int address) {
    model::CommSettings s;
    s.timeoutMs = 50;
    s.deviceAddress = address;
    return s;
}

// The device sits at address 7 and the run gives no --address, so it can be reached only through
// the address in the settings file. That file also names a KAV40 while a KAV30 is connected: the
// saved set must carry the model that the device reported.
TEST(Kavctl, ReadUsesTheSharedSettingsAndSavesTheSetAsAFileOfTheIdentifiedModel) {
    kav::testing::SimulatedDevice sim(DeviceModel::KAV30, 1, 7);
    sim.regulator().setRegister(0x012E, 55);
    writeSettings(sim.sharedFolder(), fastSettings(7), DeviceModel::KAV40);
    // Kept for the comparison at the end: a read must leave the settings file byte for byte as it
    // was, although the model in it does not match the device.
    const std::string iniBefore = readText(sim.sharedFolder() + "/KavTool.ini");
    const std::string kav = sim.sharedFolder() + "/set.kav";

    // The umask belongs to the whole process, so it is put back right after the run and before any
    // expectation. With 077 a new file asked for as 0666 ends up as 0600.
    const mode_t oldMask = ::umask(077);
    const CtlRun run =
        kavctl({"--shared-folder", sim.sharedFolder(), "read", "-o", kav}, sim.port());
    ::umask(oldMask);

    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The file the user named follows the user's umask; the shared log stays the group's.
    EXPECT_EQ(std::filesystem::status(kav).permissions(), std::filesystem::perms(0600));
    // An ordinary create would give 0664 & ~077 = 0600 here, so 0664 shows that the log's mode
    // does not depend on the umask of whoever made the first transfer.
    EXPECT_EQ(std::filesystem::status(sim.sharedFolder() + "/comlog.txt").permissions(),
              std::filesystem::perms(0664));
    EXPECT_EQ(run.out,
              "ﾊﾟﾗﾒｰﾀ読出し中.......\n"
              "KAV30 ﾊﾟﾗﾒｰﾀ読出し中.......\n"
              "--- KAV30 ﾊﾟﾗﾒｰﾀ読出し終了 ---\n");
    EXPECT_EQ(run.err, "");
    model::ParameterValues saved;
    // The file is read back through the model library rather than compared as bytes. The 55 put in
    // register 012E has to come out as currentLimiter, and the 1 given to the simulated device as
    // its options has to come out as currentDetectOption.
    const model::ParameterFileRead file = model::readParameterFile(kav, saved);
    ASSERT_EQ(file.outcome, model::ParameterFileOutcome::success);
    EXPECT_EQ(file.model, DeviceModel::KAV30);
    EXPECT_EQ(saved.currentLimiter, 55);
    EXPECT_EQ(saved.currentDetectOption, 1);
    const std::string log = readText(sim.sharedFolder() + "/comlog.txt");
    // COM1 and 9600bps come from the defaults in the settings file, as no flag names a port or
    // speed. An empty line separates the heading from the frames, whose numbering starts at 001.
    EXPECT_NE(log.find(" < Parameter Read > COM1 9600bps\r\n\r\n001. PC->KAV: "),
              std::string::npos);
    EXPECT_EQ(readText(sim.sharedFolder() + "/KavTool.ini"), iniBefore);
}

TEST(Kavctl, ReadWithAnUnansweredRowFailsAndSavesNothingWithFlagsOverridingSettings) {
    kav::testing::SimulatedDevice sim(DeviceModel::KAV30, 1);
    sim.regulator().setFault(0x012C, sim::Fault::noReply);
    const std::string kav = sim.sharedFolder() + "/set.kav";
    const std::string log = sim.sharedFolder() + "/elsewhere.txt";

    const CtlRun run =
        kavctl({"--shared-folder", sim.sharedFolder(), "--timeout=50", "--baud", "19200",
                "--parity", "odd", "--stop-bits", "2", "--comlog", log, "read", "-o", kav},
               sim.port());

    EXPECT_EQ(run.exitCode, 1);
    // The failure text and the parameter not read, as the tool says them; never the text of a
    // read that went through.
    EXPECT_NE(run.out.find("KAV30 ﾊﾟﾗﾒｰﾀ読出し失敗\n1 個のﾊﾟﾗﾒｰﾀを読み出せませんでした: "),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(" (012C)\n"), std::string::npos);
    EXPECT_EQ(run.out.find("読出し終了"), std::string::npos);
    EXPECT_NE(run.err.find("1 of 13 rows"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(kav));
    EXPECT_NE(readText(log).find("< Parameter Read > COM1 19200bps\r\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(sim.sharedFolder() + "/comlog.txt"));
}

// The set read from a device whose option register answered too late says "no options"
// without the device having said so: it is not saved.
TEST(Kavctl, ReadWhoseOptionQueryFailedSavesNothing) {
    kav::testing::SimulatedDevice sim(DeviceModel::KAV40, 15);
    // The reply takes 150 ms against a timeout of 100 ms, so it is sent but comes too late. The
    // device has options, 15 here, so a set saved without them would be wrong and not merely
    // incomplete.
    sim.regulator().setDelay(0x0119, 150);
    const std::string kav = sim.sharedFolder() + "/set.kav";

    const CtlRun run = kavctl(
        {"--shared-folder", sim.sharedFolder(), "--timeout", "100", "read", "-o", kav}, sim.port());

    EXPECT_EQ(run.exitCode, 1) << run.err;
    // The whole of stderr is compared: first the cause, then its consequence for the file, each on
    // a line of its own.
    EXPECT_EQ(run.err,
              "kavctl: the option registers got no normal reply\n"
              "kavctl: " +
                  kav + " not saved: the set read is incomplete\n");
    EXPECT_FALSE(std::filesystem::exists(kav));
}

// The waits between rows are kavctl's caller's, as they are the sequences': a KAV30E without
// current detection passes over 6 of its 15 rows and waits a second before each of them on a
// write, and takes none of it here. Before the rows it exchanges, the device has its row wait
// after each reply on the line's clock, spent listening.
TEST(Kavctl, TheWaitsBetweenRowsAreTheOnesGiven) {
    using std::chrono::milliseconds;
    kav::testing::SimulatedDevice sim(DeviceModel::KAV30E, 0);
    const std::string kav =
        kav::testing::saveSet(sim.sharedFolder() + "/set.kav", DeviceModel::KAV30E, 0);
    std::vector<milliseconds> waits;
    const auto record = [&waits](milliseconds d) { waits.push_back(d); };

    const auto start = std::chrono::steady_clock::now();
    const CtlRun write =
        kavctl({"--shared-folder", sim.sharedFolder(), "--timeout", "100", "write", kav},
               sim.port(), record);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(write.exitCode, 0) << write.err;
    EXPECT_EQ(waits, std::vector<milliseconds>(6, milliseconds(1000)));
    EXPECT_GE(sim.port().line.shortestGapBeforeLast(9), milliseconds(1000));
    // Not a measurement: the 15 s of row waits were not slept.
    EXPECT_LT(elapsed, std::chrono::seconds(8));

    waits.clear();
    const CtlRun read = kavctl({"--shared-folder", sim.sharedFolder(), "--timeout", "100", "read"},
                               sim.port(), record);
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(waits, std::vector<milliseconds>(6, milliseconds(100)));
    EXPECT_GE(sim.port().line.shortestGapBeforeLast(9), milliseconds(100));
}

// The refusal has to come before the first write request, because a set stopped halfway would
// leave the device with a mixture of old and new values. That is checked twice, in a register and
// in the log.
TEST(Kavctl, WriteRefusedForOptionsWritesNoRegister) {
    kav::testing::SimulatedDevice sim(DeviceModel::KAV40, 9, 1);
    // With address 42 in the settings and the device at 1, the run gets an answer only if
    // --address takes precedence over the file.
    writeSettings(sim.sharedFolder(), fastSettings(42), DeviceModel::KAV30);  // wrong address
    model::ParameterValues set;
    model::resetToDefaults(set, DeviceModel::KAV40);
    // The device was built with options 9 and the set says 8, so they differ in the lowest bit
    // alone (1001 against 1000). That one bit is enough for a refusal.
    set.optionFlags = 8;
    set.startupLimiter = 777;
    const std::string kav = sim.sharedFolder() + "/set.kav";
    ASSERT_TRUE(model::writeParameterFile(kav, set, DeviceModel::KAV40));
    // Read before the run because the test compares with what the device held and does not assume
    // a default.
    const auto limiterBefore = sim.regulator().registerValue(0x0133);

    const CtlRun run =
        kavctl({"--shared-folder", sim.sharedFolder(), "--address", "1", "write", kav}, sim.port());

    EXPECT_EQ(run.exitCode, 1);
    // The options listed are those of the device, not of the file: 9 has two of its four bits set,
    // and two of the four lines say ON.
    EXPECT_EQ(run.out,
              "ﾊﾟﾗﾒｰﾀ書込み中.......\n"
              "KAV40 ﾊﾟﾗﾒｰﾀ書込み中.....\n"
              "＜ オプション情報が異なります ＞           \n"
              "\n  接続機器のオプション情報\n"
              "\n    アナログ入力\t：  ON"
              "\n    警報出力２\t： OFF"
              "\n    デジタル制御出力\t： OFF"
              "\n    アナログ出力\t：  ON"
              "\n\n画面の設定を確認してください\n"
              "KAV40 ﾊﾟﾗﾒｰﾀ書込み失敗\n");
    EXPECT_EQ(sim.regulator().registerValue(0x0133), limiterBefore);
    const std::string log = readText(sim.sharedFolder() + "/comlog.txt");
    EXPECT_NE(log.find("< Parameter Write >"), std::string::npos);
    // In a request the two digits after (STX) are the address, 01 here, and the W marks a write.
    // The heading for the write is in the log, but no such request follows it.
    EXPECT_EQ(log.find("PC->KAV: (STX)011W"), std::string::npos);
}

TEST(Kavctl, PortThatCannotBeOpenedGivesThreeAndNoLog) {
    kav::testing::TempFolder folder;
    std::filesystem::create_directory(folder.path() + "/ports");
    // Port 24 is looked up as ports/com24 in the shared folder. The link exists and its target
    // does not, which is what the message has to tell the user.
    std::filesystem::create_symlink(folder.path() + "/gone", folder.path() + "/ports/com24");

    const CtlRun run = kavctl({"--shared-folder", folder.path(), "--port", "24", "read"});

    EXPECT_EQ(run.exitCode, 3);
    // The tool's message, then what was found on the lines under it.
    EXPECT_EQ(run.out, "ポートが利用できません\nCOM24 → " + folder.path() + "/gone (" +
                           folder.path() + "/ports/com24)\nﾃﾞﾊﾞｲｽが見つかりません。\nﾘﾝｸ " +
                           folder.path() + "/ports/com24 の行き先を確認してください。\n");
    // The log is not created for a transfer that never started.
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/comlog.txt"));
}

// A script that asked for JSON reads the failure from stdout as a document too; the text
// for a person stays on stderr.
TEST(Kavctl, VerifyWithJsonThatCannotRunGivesTheErrorAsADocument) {
    // The set file is valid, so in the first run the missing device is the only thing that can go
    // wrong.
    kav::testing::TempFolder folder;
    const std::string file =
        kav::testing::saveSet(folder.path() + "/set.kav", DeviceModel::KAV30, 1);
    const std::string device = folder.path() + "/none";

    const CtlRun noPort =
        kavctl({"--shared-folder", folder.path(), "--device", device, "verify", "--json", file});
    EXPECT_EQ(noPort.exitCode, 3);
    // The line breaks of the message are escaped inside the JSON string, so the document stays on
    // one line; on stderr they are real line breaks.
    EXPECT_EQ(noPort.out, "{\"error\":\"ポートが利用できません\\n" + device +
                              "\\nﾃﾞﾊﾞｲｽが見つかりません。\",\"exitCode\":3}\n");
    EXPECT_EQ(noPort.err, "ポートが利用できません\n" + device + "\nﾃﾞﾊﾞｲｽが見つかりません。\n");

    // Here both the file and the device are missing. Status 2 instead of 3 shows that the file is
    // read before the port is tried.
    const CtlRun noFile = kavctl({"--shared-folder", folder.path(), "--device", device, "verify",
                                  "--json", folder.path() + "/gone.kav"});
    EXPECT_EQ(noFile.exitCode, 2);
    EXPECT_EQ(noFile.out,
              "{\"error\":\"" + folder.path() + "/gone.kav: ﾌｧｲﾙを開けません\",\"exitCode\":2}\n");

    // --json takes effect even though another option makes the command line invalid. The quotes
    // around 75 belong to the message and are therefore escaped in the document.
    const CtlRun usage = kavctl({"--json", "--timeout", "75", "verify", file});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_EQ(usage.out,
              "{\"error\":\"--timeout must be 50, 100 or 200, not \\\"75\\\" (see "
              "kavctl --help)\",\"exitCode\":2}\n");

    // Without --json nothing changes: stdout holds no document.
    const CtlRun text =
        kavctl({"--shared-folder", folder.path(), "--device", device, "verify", file});
    EXPECT_EQ(text.exitCode, 3);
    EXPECT_EQ(text.out.find('{'), std::string::npos);
}

TEST(Kavctl, WriteOfABadFileStopsBeforeThePort) {
    kav::testing::TempFolder folder;
    const std::string shortFile = folder.path() + "/short.kav";
    std::ofstream(shortFile, std::ios::binary) << std::string(119, '\0');
    // A pseudo-terminal gives a path that exists and can be opened but is not a regular file.
    // unlockpt matters, since a slave that is still locked cannot be opened at all and the case
    // would then prove nothing. The master stays open until the loop is done because the slave
    // goes away with it.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_TRUE(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
    // The file member is a std::string, so the name from ptsname is copied out of its static
    // buffer when the table is built.
    const struct {
        std::string file;
        std::string message;
    } cases[] = {{folder.path() + "/missing.kav", "ﾌｧｲﾙを開けません\n"},
                 {shortFile, "ﾌｧｲﾙﾃﾞｰﾀが不正です\n"},
                 {::ptsname(master), "ﾌｧｲﾙを開けません\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // COM1 would fall back to /dev/ttyS0: the device given instead does not exist either
        const CtlRun run = kavctl({"--shared-folder", folder.path(), "--device",
                                   folder.path() + "/none", "write", c.file});
        // The device named does not exist either, so a run that tried the port first would end
        // with 3.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, c.message);
    }
    ::close(master);
}

TEST(Kavctl, BadCommandLinesGiveOneLineAndTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"read", "extra"},
        {"write"},
        {"write", "a.kav", "-o", "b.kav"},
        {"report", "a.kav"},
        {"report", "-o", "a.pdf"},
        {"report", "a.kav", "b.kav", "-o", "a.pdf"},
        {"show", "a.kav", "--site", "x"},
        {"read", "--stamps"},
        {"report", "a.kav", "-o", "a.pdf", "--engineer"},
        {"show", "--csv", "--json", "a.kav"},
        {"diff", "--csv", "a.kav", "b.kav"},
        {"--baud", "1200", "read"},
        {"--parity", "mark", "read"},
        {"--stop-bits", "3", "read"},
        {"--timeout", "75", "read"},
        {"--port", "0", "read"},
        {"--port", "25", "read"},
        {"--port", "1x", "read"},
        {"--address", "100", "read"},
        {"--address=", "read"},
        {"--device", "", "read"},
        {"read", "--port"},
        {"read", "-o"},
        {"--verbose", "read"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        SCOPED_TRACE(shown);
        const CtlRun run = kavctl(args);
        EXPECT_EQ(run.exitCode, 2);
        // A run that asked for JSON gets its failure as a document.
        if (std::find(args.begin(), args.end(), "--json") != args.end()) {
            EXPECT_NE(run.out.find("\"exitCode\":2}"), std::string::npos) << run.out;
        } else {
            EXPECT_EQ(run.out, "");
        }
        EXPECT_EQ(run.err.rfind("kavctl: ", 0), 0u);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    }
}

// kavctl --help names every command; each command's --help lists its own options and exit
// statuses and none of another command's.
TEST(Kavctl, HelpDocumentsEveryOptionAndExitCode) {
    const CtlRun all = kavctl({"--help"});
    EXPECT_EQ(all.exitCode, 0);
    for (const char* word : {"read", "write", "verify", "show", "report", "diff", "ports", "scan",
                             "monitor", "--version", "Exit status"}) {
        EXPECT_NE(all.out.find(word), std::string::npos) << word;
    }
    const struct {
        std::string command;
        std::vector<const char*> listed;
        std::vector<const char*> notListed;
    } cases[] = {
        {"read",
         {"-o,--output FILE.kav", "--shared-folder DIR", "--port N", "--device PATH",
          "--speed,--baud 9600|19200", "--parity even|none|odd", "--stop-bits 1|2",
          "--timeout 50|100|200", "--address LIST", "--comlog PATH", "/var/lib/kavtool"},
         {"--csv", "--json", "--verify", "--first"}},
        {"write", {"--verify", "--json", "--comlog", "--speed,--baud"}, {"--csv", "-o,"}},
        {"verify", {"--json", "--address", "--timeout"}, {"--verify", "--csv", "-o,"}},
        {"show", {"--json", "--csv"}, {"--port", "--address", "--verify"}},
        {"report", {"-o,--output FILE.pdf"}, {"--json", "--port"}},
        {"diff", {"--json"}, {"--csv", "--port"}},
        {"ports", {"--assign N=PATH", "--unassign N", "--json", "--shared-folder"}, {"--port"}},
        {"scan",
         {"--speed,--baud LIST", "--parity LIST", "--stop-bits LIST", "--first", "--device"},
         {"--comlog", "--duration"}},
        {"monitor",
         {"--duration TIME", "--record FILE.csv", "--interval", "--speed,--baud"},
         {"--comlog", "--first"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const CtlRun run = kavctl({c.command, "--help"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.rfind("Usage: kavctl " + c.command, 0), 0u) << run.out;
        EXPECT_NE(run.out.find("Exit status: 0 "), std::string::npos);
        for (const char* word : c.listed) EXPECT_NE(run.out.find(word), std::string::npos) << word;
        for (const char* word : c.notListed) {
            EXPECT_EQ(run.out.find(word), std::string::npos) << word;
        }
        // The descriptions say what goes with what; the parser's own marks stay out.
        for (const char* mark : {"Needs:", "Excludes:", "REQUIRED"}) {
            EXPECT_EQ(run.out.find(mark), std::string::npos) << mark;
        }
    }
    EXPECT_EQ(kavctl({"--version"}).out, "kavctl 1.50\n");
}

// monitor --help names the rows' keys as the CSV header spells them, in the header's order.
TEST(Kavctl, MonitorHelpNamesTheRowKeysOfTheCsvHeader) {
    const std::string help = kavctl({"monitor", "--help"}).out;
    const std::string lead = "The rows' keys, in the window's order:\n";
    const std::size_t start = help.find(lead);
    ASSERT_NE(start, std::string::npos) << help;
    const std::string listed =
        help.substr(start + lead.size(), help.find("\n\n", start) - start - lead.size());
    std::vector<std::string> keys;
    std::istringstream words(listed);
    for (std::string word; words >> word;) {
        if (word.back() == ',') word.pop_back();
        keys.push_back(word);
    }
    // The header names each key twice ("output_text,output"): its value column is the key.
    std::vector<std::string> headerKeys;
    std::istringstream header(kav::cli::monitorCsvHeader());
    for (std::string column; std::getline(header, column, ',');) {
        if (!column.empty() && column.back() == '\n') column.pop_back();
        const bool fixed =
            column == "time" || column == "address" || column == "model" || column == "answering";
        if (!fixed && !column.ends_with("_text")) headerKeys.push_back(column);
    }
    EXPECT_EQ(keys, headerKeys) << listed;
    EXPECT_EQ(keys.size(), 12u);
}

// Every command that opens a line takes --speed (and --baud, which scripts use); none takes a
// COM port and a device at once; the line options may come before the command or after it.
TEST(Kavctl, EveryLineCommandTakesTheSpeedAndNotPortWithDevice) {
    kav::testing::TempFolder folder;
    const std::string file = kav::testing::saveSet(folder.path() + "/a.kav", DeviceModel::KAV40, 0);
    const std::vector<std::vector<std::string>> commands = {
        {"read"}, {"write", file}, {"verify", file}, {"scan"}, {"monitor"}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> args = command;
        args.insert(args.begin() + 1, {"--port", "3", "--device", "/dev/ttyUSB0"});
        const CtlRun both = kavctl(args);
        EXPECT_EQ(both.exitCode, 2);
        EXPECT_EQ(both.err.rfind("kavctl: --port and --device do not go together (see kavctl ", 0),
                  0u)
            << both.err;
        args = {"--device", "/dev/ttyUSB0"};
        args.insert(args.end(), command.begin(), command.end());
        args.insert(args.end(), {"--port", "3"});
        EXPECT_EQ(kavctl(args).exitCode, 2);
    }
    for (const char* speed : {"--speed", "--baud"}) {
        SCOPED_TRACE(speed);
        for (const auto& command : {commands[0], commands[1], commands[2]}) {
            kav::testing::ScriptedPort port;
            std::vector<std::string> args = {"--shared-folder", folder.path(), speed, "19200"};
            args.insert(args.end(), command.begin(), command.end());
            kavctl(args, port);
            EXPECT_EQ(port.openedSettings.baudRate, 19200) << command[0];
        }
        std::vector<std::string> args = {"scan", speed, "4800"};
        EXPECT_EQ(kavctl(args).exitCode, 2);
        args = {"monitor", std::string(speed) + "=4800"};
        EXPECT_EQ(kavctl(args).err,
                  "kavctl: --speed must be 9600 or 19200, not \"4800\" (see kavctl monitor "
                  "--help)\n");
    }
}

// What -o names must be a regular file or a new one in a folder we can write, and that is
// known before the port is opened: a read is not run only to be thrown away, and a device or a
// FIFO is never replaced.
TEST(Kavctl, ReadRefusesAnOutputItCannotWriteBeforeOpeningThePort) {
    kav::testing::SimulatedDevice sim(DeviceModel::KAV30, 1);
    const std::string folder = sim.sharedFolder();
    ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink(folder + "/fifo", folder + "/link.kav");
    std::filesystem::create_directory(folder + "/dir.kav");
    // Each with the system's reason.
    const std::pair<std::string, std::string> cases[] = {
        {folder + "/no/such/set.kav", "No such file or directory"},
        {folder + "/fifo", "not a regular file"},
        {folder + "/link.kav", "not a regular file"},
        {folder + "/dir.kav", "Is a directory"},
    };
    for (const auto& [output, reason] : cases) {
        SCOPED_TRACE(output);
        const CtlRun run = kavctl(
            {"--shared-folder", folder, "--timeout", "50", "read", "-o", output}, sim.port());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "kavctl: cannot write " + output + ": " + reason + "\n");
        EXPECT_FALSE(std::filesystem::exists(folder + "/comlog.txt"));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(folder + "/fifo"));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/dir.kav"));
    EXPECT_EQ(sim.port().opens, 0);
}

// A transfer that went through but whose log is lost: the tool's texts as usual, the log's
// message, and an exit status that says so. A FIFO named for the log stays one.
TEST(Kavctl, ALogThatCannotBeWrittenGivesFour) {
    kav::testing::SimulatedDevice sim(DeviceModel::KAV30, 1);
    const std::string folder = sim.sharedFolder();
    kav::testing::TempFolder other;
    ASSERT_EQ(::mkfifo((other.path() + "/fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink(other.path() + "/fifo", other.path() + "/log.txt");
    std::filesystem::create_directory(other.path() + "/comlog.txt");
    const std::vector<std::vector<std::string>> cases = {
        {"--shared-folder", other.path(), "--device", "/dev/ttyUSB0"},  // comlog.txt a folder
        {"--shared-folder", other.path() + "/none", "--device", "/dev/ttyUSB0"},
        {"--shared-folder", folder, "--comlog", other.path() + "/log.txt"},
    };
    for (std::vector<std::string> args : cases) {
        SCOPED_TRACE(args[1]);
        // A whole read must succeed here: the longer timeout keeps a busy machine from
        // failing a row.
        args.insert(args.end(), {"--timeout", "100", "read"});
        const CtlRun run = kavctl(args, sim.port());
        EXPECT_EQ(run.exitCode, 4) << run.err;
        EXPECT_EQ(run.out,
                  "ﾊﾟﾗﾒｰﾀ読出し中.......\n"
                  "KAV30 ﾊﾟﾗﾒｰﾀ読出し中.......\n"
                  "ログファイルを作成できません\n"
                  "--- KAV30 ﾊﾟﾗﾒｰﾀ読出し終了 ---\n");
    }
    EXPECT_TRUE(std::filesystem::is_fifo(other.path() + "/fifo"));
    EXPECT_TRUE(std::filesystem::is_directory(other.path() + "/comlog.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/comlog.txt"));
    // The help's words, wherever its lines break.
    std::string help = kavctl({"--help"}, sim.port()).out;
    std::replace(help.begin(), help.end(), '\n', ' ');
    EXPECT_NE(help.find("4 the transfer succeeded but the communication log could not be written"),
              std::string::npos);
}

// Each command that opens a line reads KavTool.ini the one way: one that is there but cannot be
// used is said once, and the run goes on with the defaults.
TEST(Kavctl, EveryLineCommandSaysWhenTheSettingsFileCannotBeUsed) {
    kav::testing::TempFolder folder;
    std::filesystem::create_directory(folder.path() + "/KavTool.ini");
    const std::string file = kav::testing::saveSet(folder.path() + "/a.kav", DeviceModel::KAV40, 0);
    const std::string said =
        "kavctl: cannot read " + folder.path() + "/KavTool.ini, using the default settings\n";
    const std::vector<std::vector<std::string>> commands = {
        {"read"}, {"write", file}, {"verify", file}, {"scan", "--address", "1"}, {"monitor"}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> args = {"--shared-folder", folder.path(), "--device",
                                         folder.path() + "/none"};
        args.insert(args.end(), command.begin(), command.end());
        const CtlRun run = kavctl(args);
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.err.substr(0, said.size()), said);
        EXPECT_EQ(run.err.find(said, 1), std::string::npos);
    }
}

// Every file kavctl writes refuses a link that another user planted in a sticky folder
// everyone may write (/tmp), as the kernel's protected-symlinks rule would, and says so.
TEST(Kavctl, NoOutputFollowsALinkAnotherUserPlantedInASharedStickyFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    kav::testing::SimulatedDevice sim(DeviceModel::KAV30, 1);
    const std::string folder = sim.sharedFolder();
    const std::string set = kav::testing::saveSet(folder + "/set.kav", DeviceModel::KAV30, 0);
    kav::testing::TempFolder shared;
    kav::testing::TempFolder victim;
    ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
    const std::string link = shared.path() + "/out";
    victim.write("file", "keep");
    ASSERT_EQ(::symlink((victim.path() + "/file").c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    const report::PdfRenderer drawPdf = [](const report::ParameterReport&) {
        return std::optional<std::string>("%PDF");
    };
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"--shared-folder", folder, "--timeout", "100", "read", "-o", link}, 2},
        {{"--shared-folder", folder, "--timeout", "100", "--comlog", link, "read"}, 4},
        {{"report", set, "-o", link}, 2},
        {{"monitor", "--shared-folder", folder, "--record", link, "--interval", "10"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[c.args.size() - 2]);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(runKavctl(c.args, out, err, sim.port(), drawPdf, sim.port().line.waitOnLine()),
                  c.exitCode)
            << err.str();
        EXPECT_NE(err.str().find("kavctl: cannot write " + link + ": " + link +
                                 " is a link that another user made in a folder everyone may "
                                 "write; it is not followed\n"),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(victim.read("file"), "keep");
        EXPECT_EQ(victim.entries(), std::vector<std::string>{"file"});
    }
}

TEST(Kavctl, ExecutableReportsBadFlagsByItsExitStatus) {
    // std::system returns a wait status and not the exit code; on Linux an exit with 2 arrives as
    // 2 << 8 = 512, hence the macros. A program that the shell could not find would give 127, so
    // the 2 also proves that it ran.
    const int status = std::system(KAVCTL_PATH " --baud fast read 2>/dev/null");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace kav::cli

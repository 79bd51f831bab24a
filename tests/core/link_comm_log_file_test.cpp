/*
 * Writes a communication log to comlog.txt in a temporary folder and checks both the returned
 * LogFileResult and what is then on disk. The fixture fixes the time, port and speed, so the
 * expected header is a constant, and logTransaction fills the log with one request and one empty
 * reply. The tests then cover a replaced file, an empty log, a folder that cannot be written to
 * and a symbolic link already standing under the file's name.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "core/model_temp_folder.h"
#include "link/comm_log.h"

namespace kav::link {
namespace {

using model::testing::TempFolder;

struct CommLogFile : ::testing::Test {
    TempFolder folder;
    CommLog log;
    model::CommSettings settings;
    std::tm time{};

    CommLogFile() {
        // std::tm counts years from 1900 and months from 0, so 126 and 2 give the 03/15/26 in the
        // expected header.
        time.tm_year = 126;
        time.tm_mon = 2;
        time.tm_mday = 15;
        time.tm_hour = 14;
        time.tm_min = 2;
        time.tm_sec = 7;
        settings.port = 3;
        settings.baudRate = 9600;
    }

    void logTransaction() {
        // The literal is split after \x03 because a hex escape takes in every hex digit that
        // follows; D and B would otherwise become part of it.
        const std::string request =
            "\x02"
            "011R01100\x03"
            "DB\r";
        log.logFrame(reinterpret_cast<const std::uint8_t*>(request.data()), request.size(),
                     FrameDirection::sent);
        // An empty reply still takes a number, 002, and the blank line that ends a received line.
        log.logFrame(nullptr, 0, FrameDirection::received);
    }
};

TEST_F(CommLogFile, HoldsTheHeaderAnEmptyLineAndTheBufferAsItIs) {
    folder.write("comlog.txt", "an older log that is longer than the new one ...............");
    logTransaction();
    ASSERT_EQ(writeCommLogFile(log, folder.path(), time, TransferKind::read, settings),
              LogFileResult::written);
    EXPECT_EQ(folder.read("comlog.txt"),
              "03/15/26 14:02:07 < Parameter Read > COM3 9600bps\r\n"
              "\r\n"
              "001. PC->KAV: (STX)011R01100(ETX)DB(CR)\r\n"
              "002. KAV->PC: \r\n"
              "\r\n");
    // The listing must hold this one name, so a helper file left behind in the folder would fail
    // here.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"comlog.txt"});
}

TEST_F(CommLogFile, AnEmptyBufferWritesNothing) {
    EXPECT_EQ(writeCommLogFile(log, folder.path(), time, TransferKind::write, settings),
              LogFileResult::nothingToWrite);
    EXPECT_TRUE(folder.entries().empty());

    // With nothing logged, a file from an earlier run must keep its content rather than be
    // emptied.
    folder.write("comlog.txt", "previous");
    EXPECT_EQ(writeCommLogFile(log, folder.path(), time, TransferKind::write, settings),
              LogFileResult::nothingToWrite);
    EXPECT_EQ(folder.read("comlog.txt"), "previous");
}

TEST_F(CommLogFile, AMissingFolderFails) {
    logTransaction();
    EXPECT_EQ(writeCommLogFile(log, "", time, TransferKind::read, settings), LogFileResult::failed);
    EXPECT_EQ(writeCommLogFile(log, folder / "absent", time, TransferKind::read, settings),
              LogFileResult::failed);
    // A failed write leaves the log's text in place.
    EXPECT_FALSE(log.empty());
}

// Anyone in the group can plant a link named comlog.txt in the shared folder; the file it
// points to must never be written.
TEST_F(CommLogFile, APlantedLinkIsNotFollowed) {
    TempFolder elsewhere;
    elsewhere.write("victim", "keep me");
    ASSERT_EQ(::symlink((elsewhere / "victim").c_str(), (folder / "comlog.txt").c_str()), 0);
    logTransaction();

    const LogFileResult result =
        writeCommLogFile(log, folder.path(), time, TransferKind::read, settings);
    EXPECT_EQ(elsewhere.read("victim"), "keep me");
    // Two outcomes are accepted: the link is replaced by a new file, or the write fails. In both
    // the victim stays unchanged.
    if (result == LogFileResult::written) {
        struct stat st {};
        // lstat looks at the name itself; stat would follow a link and report the victim, which is
        // a regular file too.
        ASSERT_EQ(::lstat((folder / "comlog.txt").c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
    } else {
        EXPECT_EQ(result, LogFileResult::failed);
    }
}

}  // namespace
}  // namespace kav::link

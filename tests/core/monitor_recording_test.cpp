/*
 * Drives a recorder second by second with a made-up clock and checks the CSV file it leaves, the
 * progress it reports and how it ends. A test sets the sample interval and duration through
 * start(), then runSeconds() feeds clock times and value texts into step() and keeps the results
 * for later checks. The file is read back from a temporary folder as lines, often while the
 * recording is still open. Later tests cover the file itself: locking, mode, links, an unwritable
 * folder and writes that fail part-way.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model_temp_folder.h"
#include "monitor/recording.h"
#include "support/as_other_user.h"
#include "support/file_size_limit.h"

namespace kav::monitor {
namespace {

using model::testing::TempFolder;

// Wraps at a day's end, so a run may count on past midnight: 86410 gives 00:00:10.
LocalTime clockAt(long secondsOfDay) {
    const long s = secondsOfDay % 86400;
    return {static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60)};
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            // A last piece without its line end gets a marker, so a half-written line can't pass
            // for a whole one in a comparison.
            lines.push_back(text.substr(at) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// A recording driven by a clock that moves one second per five ticks of 200 ms.
struct Recording : ::testing::Test {
    TempFolder folder;
    // Shared with the recorder, which compares the clock's second with it and updates it. It has
    // to be declared before the recorder that is built on it.
    int lastSecond = 0;
    Recorder recorder{lastSecond};
    // Starts at second 1, not 0, because lastSecond is 0 and an equal second would not count. The
    // tenth counted second is then 12:00:10, which gives the samples round times.
    long secondOfDay = 12 * 3600 + 1;
    std::vector<RecordingStepResult> counted;  // the steps that counted a second

    RecordingStartResult start(int interval, int duration) {
        recorder.reset(interval, duration);
        return recorder.start(folder.path());
    }
    // Runs the given number of seconds, or until the recording finishes.
    bool runSeconds(long seconds, const std::string& input = "12",
                    const std::string& output = "345") {
        // The second is kept between calls, so two runs of 10 continue from 12:00:01 to 12:00:20.
        // When the recording finishes, the early return leaves it at the finishing second.
        for (long s = 0; s < seconds; ++s, ++secondOfDay) {
            for (int tick = 0; tick < 5; ++tick) {
                const RecordingStepResult r = recorder.step(clockAt(secondOfDay), input, output);
                // The four later ticks show the same second again, so they must neither move the
                // bar nor end the recording.
                if (tick > 0) {
                    EXPECT_FALSE(r.finished || r.progress.has_value());
                }
                // Stored before the return below, so that counted.back() is the finishing step.
                if (tick == 0) counted.push_back(r);
                if (r.finished) return true;
            }
        }
        return false;
    }
    std::vector<std::string> fileLines() const { return linesOf(folder.read("datalog.csv")); }
    std::vector<int> progressSteps() const {
        std::vector<int> steps;
        for (const auto& r : counted) {
            if (r.progress) steps.push_back(*r.progress);
        }
        return steps;
    }
};

TEST_F(Recording, TenSecondSamplesForTenMinutesCompleteWithSixtyLines) {
    const RecordingStartResult started = start(10, 600);
    EXPECT_EQ(started.statusText, "10sec-sample 10min-log ");
    EXPECT_FALSE(started.fileFailed);
    EXPECT_EQ(recorder.samplesTotal(), 60);

    // 700 is just a bound above the expected end; true means the recording finished by itself.
    EXPECT_TRUE(runSeconds(700));
    ASSERT_EQ(counted.size(), 601u);  // finished at the 601st counted second
    EXPECT_TRUE(counted.back().showCompleted);
    EXPECT_FALSE(recorder.fileOpen());
    const auto lines = fileLines();
    ASSERT_EQ(lines.size(), 61u);
    EXPECT_EQ(lines[0], "Time, Input, Output");
    EXPECT_EQ(lines[1], "12:00:10,12,345");
    EXPECT_EQ(lines[2], "12:00:20,12,345");
    // The 600th counted second after a start at 12:00:01 is 12:10:00, so the last sample is
    // written one second before the finish.
    EXPECT_EQ(lines[60], "12:10:00,12,345");
    EXPECT_EQ(progressSteps().back(), 1000);
    EXPECT_EQ(recorder.samplesWritten(), 60);
}

TEST_F(Recording, FiveMinuteSamplesForADayMoveTheBarByTruncatedSteps) {
    EXPECT_EQ(start(300, 86400).statusText, "5min-sample 24hour-log ");
    EXPECT_TRUE(runSeconds(86500));
    EXPECT_EQ(fileLines().size(), 289u);
    const std::vector<int> steps = progressSteps();
    ASSERT_EQ(steps.size(), 288u);
    // The bar runs to 1000 over 86400 / 300 = 288 samples: 1000 * 2 / 288 = 6.94 gives 6, and 1000
    // * 3 / 288 = 10.4 gives 10.
    EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + 5),
              (std::vector<int>{3, 6, 10, 13, 17}));
    EXPECT_EQ(steps.back(), 1000);
}

TEST_F(Recording, StatusTextsForEverySetting) {
    EXPECT_EQ(recordingStatusText(60, 3600), "1min-sample 1hour-log ");
    EXPECT_EQ(recordingStatusText(10, 600).size(), 23u);
    EXPECT_EQ(recordingStatusText(15, 601), "?\?-sample ?\?-log ");
}

TEST_F(Recording, AStopAfterTwentyFiveSecondsKeepsTwoSamples) {
    start(10, 600);
    runSeconds(25);
    recorder.closeFile();
    EXPECT_FALSE(recorder.fileOpen());
    const auto lines = fileLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "12:00:20,12,345");
}

TEST_F(Recording, ARepeatedSecondCountsNothing) {
    lastSecond = 30;
    start(10, 600);
    for (int tick = 0; tick < 200; ++tick) {
        const RecordingStepResult r = recorder.step(LocalTime{8, 0, 30}, "1", "2");
        EXPECT_FALSE(r.progress.has_value());
    }
    // Without a local time the step counts once, as second -1, and then no more.
    recorder.step(std::nullopt, "1", "2");
    EXPECT_EQ(lastSecond, -1);
    for (int tick = 0; tick < 20; ++tick) recorder.step(std::nullopt, "1", "2");
    // Seconds 31 to 38 add eight to the one counted without a time.
    for (int s = 1; s <= 8; ++s) recorder.step(LocalTime{8, 0, 30 + s}, "1", "2");
    // Nine counted seconds: no sample yet.
    EXPECT_EQ(fileLines().size(), 1u);
    // Going from 38 to 40 counts as one second, the tenth: a change of second is counted, not the
    // time that passed.
    recorder.step(LocalTime{8, 0, 40}, "1", "2");
    EXPECT_EQ(fileLines().size(), 2u);
}

TEST_F(Recording, TheLastSecondCarriesOverToTheNextRecording) {
    start(10, 600);
    runSeconds(3);
    const int seen = lastSecond;
    Recorder next(lastSecond);
    next.reset(10, 600);
    // The same second as the previous recording's last step: not a new second.
    next.step(LocalTime{0, 0, seen}, "1", "2");
    EXPECT_EQ(lastSecond, seen);
}

TEST_F(Recording, TimesRunOnAcrossMidnight) {
    // The tenth second from 23:59:41 is 23:59:50 and the twentieth is midnight.
    secondOfDay = 23 * 3600 + 59 * 60 + 41;
    start(10, 600);
    runSeconds(30);
    const auto lines = fileLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "23:59:50,12,345");
    EXPECT_EQ(lines[2], "00:00:00,12,345");
    EXPECT_EQ(lines[3], "00:00:10,12,345");
}

TEST_F(Recording, NoReplyValuesAndPlaceholdersAreWrittenAsTheyAre) {
    start(10, 600);
    runSeconds(10, "-32768", "-32768");
    runSeconds(10, "xxxx", "0");
    const auto lines = fileLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "12:00:10,-32768,-32768");
    EXPECT_EQ(lines[2], "12:00:20,xxxx,0");
}

TEST_F(Recording, TheFileIsReplacedAndHeldExclusivelyWhileRecording) {
    folder.write("datalog.csv", "an older recording\r\n");
    start(10, 600);
    runSeconds(10);
    // Opened after the start, so it refers to the file being recorded. Locks taken with flock
    // belong to the open file, so this second descriptor conflicts even within one process.
    const int other = ::open((folder / "datalog.csv").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    // A second recorder, as another instance of the tool, cannot take the file over.
    int otherLastSecond = 0;
    Recorder second(otherLastSecond);
    second.reset(10, 600);
    EXPECT_TRUE(second.start(folder.path()).fileFailed);
    recorder.closeFile();
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    // The header and one sample: the refused second start has not emptied the file.
    EXPECT_EQ(fileLines().size(), 2u);
    EXPECT_EQ(fileLines()[0], "Time, Input, Output");
}

TEST_F(Recording, ANewFileIsGroupWritableAndAReplacedOneKeepsItsMode) {
    const auto mode = [this] {
        struct stat st {};
        EXPECT_EQ(::stat((folder / "datalog.csv").c_str(), &st), 0);
        return st.st_mode & 0777;
    };
    start(10, 600);
    recorder.closeFile();
    EXPECT_EQ(mode(), 0664u);
    ::chmod((folder / "datalog.csv").c_str(), 0640);
    start(10, 600);
    recorder.closeFile();
    EXPECT_EQ(mode(), 0640u);
}

TEST_F(Recording, AFileLockedElsewhereIsLeftAloneAndTheRecordingCountsOnWithoutWriting) {
    folder.write("datalog.csv", "held\r\n");
    const int holder = ::open((folder / "datalog.csv").c_str(), O_RDONLY | O_CLOEXEC);
    // The lock lasts until the holder is closed, so it stays open for the whole recording.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    const RecordingStartResult started = start(10, 600);
    EXPECT_TRUE(started.fileFailed);
    EXPECT_EQ(started.statusText, "10sec-sample 10min-log ");
    // Without a file the recording still ends at the 601st second, but reports no progress and no
    // completion.
    EXPECT_TRUE(runSeconds(700));
    EXPECT_EQ(counted.size(), 601u);
    EXPECT_FALSE(counted.back().showCompleted);
    EXPECT_TRUE(progressSteps().empty());
    EXPECT_EQ(folder.read("datalog.csv"), "held\r\n");
    ::close(holder);
}

TEST_F(Recording, ALinkPlantedUnderTheNameIsNotFollowed) {
    folder.write("target.txt", "not ours");
    std::filesystem::create_symlink(folder / "target.txt", folder / "datalog.csv");
    EXPECT_FALSE(start(10, 600).fileFailed);
    runSeconds(10);
    recorder.closeFile();
    EXPECT_EQ(folder.read("target.txt"), "not ours");
    // The link itself gave way to a regular file, which holds the header and one sample.
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "datalog.csv"));
    EXPECT_EQ(fileLines().size(), 2u);
}

TEST_F(Recording, AFolderThatCannotBeWrittenFailsTheCreate) {
    EXPECT_TRUE(recorder.start("").fileFailed);
    // Others may read and enter the folder, but only its owner may create files in it.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    const auto outcome = testing::runUnprivileged([this] {
        return start(10, 600).fileFailed ? std::string("failed") : std::string("created");
    });
    EXPECT_EQ(outcome, "failed");
    EXPECT_FALSE(std::filesystem::exists(folder / "datalog.csv"));
}

// A file size limit makes real writes fail part-way, as a full disk would: the file keeps
// only whole lines, the failure is told once, and the recording still ends at its duration,
// without the completion text.
TEST_F(Recording, AWriteThatFailsLeavesOnlyWholeLinesAndIsReportedOnce) {
    const std::string header = "Time, Input, Output";
    // With line ends the header takes 21 bytes and a sample 17, so the file grows 21, 38, 55, 72.
    // A limit of 60 cuts the third sample after 5 bytes, 55 leaves no room for it, 30 cuts the
    // first sample and 10 the header. Progress is 1000 / 60 = 16, then 33.
    const struct {
        const char* what;
        rlim_t limit;
        std::vector<std::string> kept;
        std::vector<int> progress;
    } cases[] = {
        {"the third sample cut", 60, {header, "12:00:10,12,345", "12:00:20,12,345"}, {16, 33}},
        {"full after the second", 55, {header, "12:00:10,12,345", "12:00:20,12,345"}, {16, 33}},
        {"the first sample cut", 30, {header}, {}},
        {"the header cut", 10, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        counted.clear();
        // The cases share one recorder and clock; going back to the same start keeps the expected
        // times valid.
        secondOfDay = 12 * 3600 + 1;
        lastSecond = 0;
        bool headerFailed = false;
        {
            const testing::FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.set());
            headerFailed = start(10, 600).fileFailed;
            runSeconds(60);
        }
        EXPECT_EQ(fileLines(), c.kept);
        EXPECT_EQ(headerFailed, c.kept.empty());
        int failures = 0;
        for (const auto& r : counted) failures += r.writeFailed ? 1 : 0;
        // A cut header already fails the start, so no later step reports a failure.
        EXPECT_EQ(failures, c.kept.empty() ? 0 : 1);
        EXPECT_FALSE(recorder.fileOpen());
        EXPECT_EQ(progressSteps(), c.progress);
        // The 60 seconds already run count towards the duration, so 541 more reach the end.
        EXPECT_TRUE(runSeconds(600));
        EXPECT_FALSE(counted.back().showCompleted);
    }
}

}  // namespace
}  // namespace kav::monitor

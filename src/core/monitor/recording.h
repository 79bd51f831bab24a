#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "monitor/local_clock.h"
#include "monitor/record_file.h"

namespace kav::monitor {

inline constexpr int progressRange = 1000;

// The status text of a recording: the interval tag followed by the duration tag.
std::string recordingStatusText(int sampleInterval, int recordDuration);
// One sample line with its CR LF; "??" stands for a time that could not be formed.
std::string sampleLine(const std::optional<LocalTime>& time, std::string_view input,
                       std::string_view output);

struct RecordingStartResult {
    std::string statusText;
    bool fileFailed = false;  // show "ログファイルを作成できません"; the monitor runs on
};

// What one recording step asks of the window.
struct RecordingStepResult {
    bool finished = false;        // the duration has passed: the recording ends
    bool showCompleted = false;   // status text "データ記録完了"
    std::optional<int> progress;  // the bar after a sample line
    bool writeFailed = false;  // show "ログファイルを作成できません" (once: the file is closed)
};

// The recording that the monitor drives at its start, at the beginning of each tick, at its
// stop and at its close. Seconds are counted from tick to tick against `lastSecond`, which the
// program keeps from one recording to the next.
class Recorder {
public:
    explicit Recorder(int& lastSecond) : lastSecond_(lastSecond) {}

    void reset(int sampleInterval, int recordDuration);
    // Creates the file for the interval and duration of the last reset.
    RecordingStartResult start(const std::string& sharedFolder);
    RecordingStepResult step(const std::optional<LocalTime>& now, std::string_view latestInput,
                             std::string_view latestOutput);
    // Stop and close: the lines written so far stay in the file.
    void closeFile() { file_.close(); }

    bool fileOpen() const { return file_.isOpen(); }
    int samplesWritten() const { return samplesWritten_; }
    int samplesTotal() const { return samplesTotal_; }
    int progress() const;

private:
    int& lastSecond_;
    RecordFile file_;
    int sampleInterval_ = 10;
    int recordDuration_ = 600;
    int secondsSinceSample_ = 0;
    int secondsElapsed_ = 0;
    int samplesWritten_ = 0;
    int samplesTotal_ = 0;
};

}  // namespace kav::monitor

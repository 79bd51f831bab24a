/*
 * Counts a recording's seconds from repeated ticks and writes a sample line whenever an interval
 * is full. reset sets the interval, the duration and the counters and must precede start, which
 * creates the file and writes the header. step then does the counting, and closes the file when
 * the duration has passed or a line cannot be written.
 */
#include "monitor/recording.h"

#include <cstdio>

#include "monitor/monitor_texts.h"

namespace kav::monitor {

namespace {

std::string_view intervalTag(int sampleInterval) {
    switch (sampleInterval) {
        case 10:
            return "10sec-sample ";
        case 60:
            return "1min-sample ";
        case 300:
            return "5min-sample ";
        default:
            return "?\?-sample ";
    }
}

std::string_view durationTag(int recordDuration) {
    switch (recordDuration) {
        case 600:
            return "10min-log ";
        case 3600:
            return "1hour-log ";
        case 86400:
            return "24hour-log ";
        default:
            return "?\?-log ";
    }
}

constexpr std::string_view lineEnd = "\r\n";

}  // namespace

std::string recordingStatusText(int sampleInterval, int recordDuration) {
    return std::string(intervalTag(sampleInterval)) + std::string(durationTag(recordDuration));
}

// An empty value leaves its field empty, as in "12:00:10,,500", so the columns keep their places.
std::string sampleLine(const std::optional<LocalTime>& time, std::string_view input,
                       std::string_view output) {
    char clock[16] = "??:??:??";
    if (time)
        std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", time->hour, time->minute,
                      time->second);
    std::string line(clock);
    line += ',';
    line += input;
    line += ',';
    line += output;
    line += lineEnd;
    return line;
}

void Recorder::reset(int sampleInterval, int recordDuration) {
    file_.close();
    sampleInterval_ = sampleInterval;
    recordDuration_ = recordDuration;
    secondsSinceSample_ = 0;
    secondsElapsed_ = 0;
    samplesWritten_ = 0;
    // The settings dialog keeps the interval at 10, 60 or 300; a 0 must not divide.
    samplesTotal_ = sampleInterval > 0 ? recordDuration / sampleInterval : 0;
}

RecordingStartResult Recorder::start(const std::string& sharedFolder) {
    RecordingStartResult result{recordingStatusText(sampleInterval_, recordDuration_), false};
    if (!file_.create(sharedFolder)) {
        result.fileFailed = true;
        return result;
    }
    // A header that cannot be written fails like any later line: closed, told once.
    if (!file_.writeLine(std::string(texts::recordHeader) + std::string(lineEnd))) {
        file_.close();
        result.fileFailed = true;
    }
    return result;
}

RecordingStepResult Recorder::step(const std::optional<LocalTime>& now,
                                   std::string_view latestInput, std::string_view latestOutput) {
    RecordingStepResult result;
    const int second = now ? now->second : -1;
    // Several ticks fall within one second and just the first of them counts. Changes are counted,
    // not differences, so a gap from second 10 to 14 adds one. A missing time is -1, so a run of
    // such ticks also counts once.
    if (second == lastSecond_) return result;
    lastSecond_ = second;

    ++secondsSinceSample_;
    ++secondsElapsed_;
    bool sampleDue = false;
    if (secondsSinceSample_ >= sampleInterval_) {
        secondsSinceSample_ = 0;
        sampleDue = true;
    }
    // Greater than, not equal, so the last sample is still written: with 10 and 600 the sixtieth
    // falls on second 600 and the recording ends on 601.
    if (secondsElapsed_ > recordDuration_) {
        result.finished = true;
        // A file already closed by a failure still ends the recording, but without the completed
        // text.
        if (file_.isOpen()) {
            file_.close();
            secondsSinceSample_ = 0;
            secondsElapsed_ = 0;
            result.showCompleted = true;
        }
    }
    // Tested after the end of the duration, which closes the file, so no sample follows it.
    if (sampleDue && file_.isOpen()) {
        if (file_.writeLine(sampleLine(now, latestInput, latestOutput))) {
            ++samplesWritten_;
            result.progress = progress();
        } else {
            file_.close();
            result.writeFailed = true;
        }
    }
    return result;
}

int Recorder::progress() const {
    // Multiplied before dividing to keep the fraction: 1 of 60 samples gives 1000 / 60 = 16. A
    // total of 0 gives 0 instead of a division by zero.
    return samplesTotal_ > 0 ? samplesWritten_ * progressRange / samplesTotal_ : 0;
}

}  // namespace kav::monitor

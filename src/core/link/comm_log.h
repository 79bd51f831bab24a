#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "model/comm_settings.h"

namespace kav::link {

enum class FrameDirection { sent, received };
enum class TransferKind { read, write };

// The frames of one Read or Write command, rendered as text lines; never longer than 8191
// characters, a line never longer than 255.
//
// The log numbers its lines: each frame takes the next number, a line left out for want of
// room too, so a request and its reply are two numbers in turn. A transfer's numbering starts
// again at 001 with its identification (`restartNumbering`); the option query and the current
// detection probe are numbered from 001 apart (`Aside`), and the frames after them go on from
// the identification's count, as comlog.txt has always shown them.
class CommLog {
public:
    static constexpr std::size_t bufferSize = 8192;
    static constexpr std::size_t maxLineLength = 255;

    // While it lives, the log's frames are numbered from 001 apart; afterwards the numbering
    // goes on where it was. A null log: nothing.
    class Aside {
    public:
        explicit Aside(CommLog* log) : log_(log), resumeAt_(log ? log->nextLine_ : 0) {
            if (log_) log_->nextLine_ = 1;
        }
        Aside(const Aside&) = delete;
        Aside& operator=(const Aside&) = delete;
        ~Aside() {
            if (log_) log_->nextLine_ = resumeAt_;
        }

    private:
        CommLog* log_;
        int resumeAt_;
    };

    std::size_t logFrame(const std::uint8_t* frame, std::size_t count, FrameDirection direction);
    // A line of the log's own about the exchange just logged, followed by an empty line.
    // Dropped when it would not fit, as a frame's line is. It takes no number.
    std::size_t logNote(std::string_view text);
    // The next frame is line 001.
    void restartNumbering() { nextLine_ = 1; }
    void clear() {
        text_.clear();
        nextLine_ = 1;
    }
    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }

private:
    std::string text_;
    int nextLine_ = 1;
};

// The header line of comlog.txt for the given local time, without its CR LF.
std::string commLogHeader(const std::tm& localTime, TransferKind kind,
                          const model::CommSettings& settings);

inline constexpr std::string_view commLogFailedText = "ログファイルを作成できません";

// The whole of comlog.txt: header, CR LF, an empty line, then the logged lines.
std::string commLogFileContent(const CommLog& log, const std::tm& localTime, TransferKind kind,
                               const model::CommSettings& settings);

enum class LogFileResult { written, nothingToWrite, failed };
// Replaces comlog.txt in the shared folder (no links followed). The caller shows
// "ログファイルを作成できません" on `failed`.
LogFileResult writeCommLogFile(const CommLog& log, const std::string& sharedFolder,
                               const std::tm& localTime, TransferKind kind,
                               const model::CommSettings& settings);

}  // namespace kav::link

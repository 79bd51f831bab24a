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
class CommLog {
public:
    static constexpr std::size_t bufferSize = 8192;
    static constexpr std::size_t maxLineLength = 255;

    std::size_t logFrame(const std::uint8_t* frame, std::size_t count, int lineNumber,
                         FrameDirection direction);
    // A line of the log's own about the exchange just logged, followed by an empty line.
    // Dropped when it would not fit, as a frame's line is.
    std::size_t logNote(std::string_view text);
    void clear() { text_.clear(); }
    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }

private:
    std::string text_;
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

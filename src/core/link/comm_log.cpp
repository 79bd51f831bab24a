#include "link/comm_log.h"

#include <cstdio>

namespace kav::link {

namespace {

const char* byteName(std::uint8_t byte) {
    switch (byte) {
        case 0x02:
            return "(STX)";
        case 0x03:
            return "(ETX)";
        case 0x0D:
            return "(CR)";
        case 0x0A:
            return "(LF)";
        default:
            return "(?)";
    }
}

std::string lineEnd(FrameDirection direction) {
    return direction == FrameDirection::received ? "\r\n\r\n" : "\r\n";
}

}  // namespace

// A frame whose rendering would make the line longer than maxLineLength is cut after the last
// byte whose whole rendering fits, so the line still ends properly. A line that does not fit
// into the buffer as a whole is dropped: a half line would be worse than none.
std::size_t CommLog::logFrame(const std::uint8_t* frame, std::size_t count,
                              FrameDirection direction) {
    const int lineNumber = nextLine_++;
    char prefix[32];
    std::snprintf(
        prefix, sizeof prefix,
        direction == FrameDirection::sent ? "%03d. PC->KAV: " : "%03d. KAV->PC: ", lineNumber);
    const std::string end = lineEnd(direction);

    std::string line = prefix;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = frame[i];
        const bool plain = byte >= 0x20 && byte <= 0x7A;
        const std::size_t width = plain ? 1 : std::char_traits<char>::length(byteName(byte));
        if (line.size() + width + end.size() > maxLineLength) break;
        if (plain) {
            line += static_cast<char>(byte);
        } else {
            line += byteName(byte);
        }
    }
    line += end;

    if (text_.size() + line.size() <= bufferSize - 1) text_ += line;
    return text_.size();
}

std::size_t CommLog::logNote(std::string_view text) {
    std::string line(text.substr(0, maxLineLength - 4));
    line += "\r\n\r\n";
    if (text_.size() + line.size() <= bufferSize - 1) text_ += line;
    return text_.size();
}

std::string commLogHeader(const std::tm& localTime, TransferKind kind,
                          const model::CommSettings& settings) {
    char stamp[32];
    if (std::strftime(stamp, sizeof stamp, "%m/%d/%y %H:%M:%S", &localTime) == 0) stamp[0] = '\0';
    char tail[64];
    std::snprintf(tail, sizeof tail, " COM%d %dbps", settings.comNumber(), settings.baudRate);
    std::string header = stamp;
    header += kind == TransferKind::read ? " < Parameter Read >" : " < Parameter Write >";
    header += tail;
    return header;
}

}  // namespace kav::link

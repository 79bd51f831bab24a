// The communication log's rendering and numbering. Input: frames, each a flag byte (direction,
// numbering restarted before it, an aside opened or closed before it), a count of empty requests
// logged before it and a length-prefixed run of bytes; then a local time and settings for the
// file's header.
// Properties: each appended line is the prefix with the number a counter kept apart expects,
// the rendering of a leading part of the frame cut only where the next byte would pass 255
// characters, and the right line end; a line that would pass 8191 characters is dropped whole
// and still takes its number; the header is one line.
#include <cstdio>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "link/comm_log.h"

namespace {

using namespace kav;

std::string render(std::uint8_t byte) {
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
            return byte >= 0x20 && byte <= 0x7A ? std::string(1, static_cast<char>(byte)) : "(?)";
    }
}

// The line a frame should make, built apart from the log.
std::string expectedLine(const std::string& frame, int lineNumber, bool sent) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, sent ? "%03d. PC->KAV: " : "%03d. KAV->PC: ", lineNumber);
    const std::string end = sent ? "\r\n" : "\r\n\r\n";
    std::string expected = prefix;
    std::size_t taken = 0;
    while (taken < frame.size() &&
           expected.size() + render(static_cast<std::uint8_t>(frame[taken])).size() + end.size() <=
               link::CommLog::maxLineLength) {
        expected += render(static_cast<std::uint8_t>(frame[taken++]));
    }
    return expected + end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    link::CommLog log;
    std::unique_ptr<link::CommLog::Aside> aside;
    int next = 1;      // the number the next frame should take
    int resumeAt = 0;  // where the numbering goes on after the open aside
    const int frames = input.byte();
    for (int i = 0; i < frames && !input.empty(); ++i) {
        const std::uint8_t flags = input.byte();
        const bool sent = (flags & 1) != 0;
        if (flags & 2) {
            log.restartNumbering();
            next = 1;
        }
        if ((flags & 4) && !aside) {
            aside = std::make_unique<link::CommLog::Aside>(&log);
            resumeAt = next;
            next = 1;
        } else if (flags & 4) {
            aside.reset();
            next = resumeAt;
        }
        for (int filler = input.word() % 64; filler > 0; --filler, ++next) {
            log.logFrame(nullptr, 0, link::FrameDirection::sent);
        }
        const std::string frame = input.bytes(input.byte());
        const std::string before = log.text();
        const int lineNumber = next++;
        const std::size_t length =
            log.logFrame(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size(),
                         sent ? link::FrameDirection::sent : link::FrameDirection::received);
        const std::string& after = log.text();
        KAV_FUZZ_CHECK(length == after.size() && after.size() < link::CommLog::bufferSize);
        KAV_FUZZ_CHECK(after.compare(0, before.size(), before) == 0);
        const std::string line = expectedLine(frame, lineNumber, sent);
        KAV_FUZZ_CHECK(line.size() <= link::CommLog::maxLineLength);
        if (after.size() == before.size()) {
            // Dropped: only a line that would not fit.
            KAV_FUZZ_CHECK(before.size() + line.size() > link::CommLog::bufferSize - 1);
        } else {
            KAV_FUZZ_CHECK(after.substr(before.size()) == line);
        }
    }

    std::tm local{};
    local.tm_year = input.word() % 300;
    local.tm_mon = input.byte() % 12;
    local.tm_mday = 1 + input.byte() % 31;
    local.tm_hour = input.byte() % 24;
    local.tm_min = input.byte() % 60;
    local.tm_sec = input.byte() % 61;
    model::CommSettings settings;
    settings.port = static_cast<std::int16_t>(input.word());
    settings.portPlus12 = static_cast<std::int16_t>(input.word());
    settings.baudRate = static_cast<std::int16_t>(input.word());
    const auto kind = (input.byte() & 1) ? link::TransferKind::write : link::TransferKind::read;
    const std::string header = link::commLogHeader(local, kind, settings);
    KAV_FUZZ_CHECK(header.find_first_of("\r\n") == std::string::npos);
    KAV_FUZZ_CHECK(link::commLogFileContent(log, local, kind, settings) ==
                   header + "\r\n\r\n" + log.text());
    return 0;
}

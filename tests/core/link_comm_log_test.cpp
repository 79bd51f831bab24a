/*
 * Checks how CommLog turns frames into numbered text lines and how commLogHeader words the line
 * above them. Each logFrame call appends one line to a single growing text and returns the length
 * of that whole text, which the tests compare with text() to see whether a line was added. The
 * numbering is state of its own: clearing, restarting and an Aside change it in different ways.
 * Two limits are pinned with exact lengths, one for a single line and one for the whole buffer.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "link/comm_log.h"

namespace kav::link {
namespace {

std::size_t logText(CommLog& log, const std::string& frame, FrameDirection direction) {
    return log.logFrame(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size(),
                        direction);
}

// What logging `frame` adds as the log's line `line`, after line - 1 empty requests.
std::string loggedAs(int line, const std::string& frame, FrameDirection direction) {
    CommLog log;
    for (int i = 1; i < line; ++i) logText(log, "", FrameDirection::sent);
    const std::size_t before = log.text().size();
    const std::size_t length = logText(log, frame, direction);
    EXPECT_EQ(length, log.text().size());
    return log.text().substr(before);
}

TEST(CommLogLines, FramesAreRenderedWithTheirPrefixAndLineEnds) {
    struct Case {
        std::string frame;
        int line;
        FrameDirection direction;
        std::string text;
    };
    // A sent line ends with one CR LF, a received one with two, so a blank line follows each
    // exchange. The last frame passes its length, 10, because it contains a zero byte that would
    // otherwise end the string. In it 0x0A has a name, the space, z and ! stand for themselves,
    // and the other six, among them the printable 0x7B, become (?).
    const Case cases[] = {
        {"\x02"
         "011R01100\x03"
         "DB\r",
         1, FrameDirection::sent, "001. PC->KAV: (STX)011R01100(ETX)DB(CR)\r\n"},
        {"\x02"
         "011R00,0028\x03"
         "5F\r",
         2, FrameDirection::received, "002. KAV->PC: (STX)011R00,0028(ETX)5F(CR)\r\n\r\n"},
        {"", 7, FrameDirection::received, "007. KAV->PC: \r\n\r\n"},
        {"", 300, FrameDirection::sent, "300. PC->KAV: \r\n"},
        {std::string("\x0A\x00\x1F\x7B\x85\xFF\x7F\x20\x7A\x21", 10), 12, FrameDirection::received,
         "012. KAV->PC: (LF)(?)(?)(?)(?)(?)(?) z!\r\n\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(loggedAs(c.line, c.frame, c.direction), c.text);
}

TEST(CommLogLines, LinesAppendUntilClearedAndClearingNumbersAnew) {
    CommLog log;
    logText(log, "A", FrameDirection::sent);
    const std::size_t length = logText(log, "B", FrameDirection::received);
    EXPECT_EQ(log.text(), "001. PC->KAV: A\r\n002. KAV->PC: B\r\n\r\n");
    EXPECT_EQ(length, log.text().size());
    log.clear();
    EXPECT_TRUE(log.empty());
    // The number restarts at 001 after clear. The 16 characters are 5 for "001. ", 9 for "PC->KAV:
    // " and 2 for the line end.
    EXPECT_EQ(logText(log, "", FrameDirection::sent), 16u);
    EXPECT_EQ(log.text(), "001. PC->KAV: \r\n");
}

// A transfer numbers from 001 at its identification; the option query in it is numbered
// apart, and the rows go on from the identification's count. A note takes no number.
TEST(CommLogLines, NumberingRestartsAndAnAsideIsNumberedApart) {
    CommLog log;
    logText(log, "old", FrameDirection::sent);
    // Only the count goes back; the line already logged stays in the text, so 001 appears twice.
    log.restartNumbering();
    logText(log, "R0110", FrameDirection::sent);
    logText(log, "", FrameDirection::received);
    {
        // The Aside works by scope: inside it the lines count from 001, and when it ends the
        // earlier count of 2 is back, so the next request is 003. Moving a call across the closing
        // brace would change its number.
        const CommLog::Aside apart(&log);
        logText(log, "R0116", FrameDirection::sent);
        logText(log, "", FrameDirection::received);
        log.logNote("note");
    }
    logText(log, "R0120", FrameDirection::sent);
    { const CommLog::Aside none(nullptr); }
    // The Aside just closed was built on a null log and left the count alone, so this reply is 004
    // after request 003.
    logText(log, "", FrameDirection::received);
    EXPECT_EQ(log.text(),
              "001. PC->KAV: old\r\n"
              "001. PC->KAV: R0110\r\n002. KAV->PC: \r\n\r\n"
              "001. PC->KAV: R0116\r\n002. KAV->PC: \r\n\r\nnote\r\n\r\n"
              "003. PC->KAV: R0120\r\n004. KAV->PC: \r\n\r\n");
}

// A reply of 90 bytes that all render as five characters would be a 468-character line; it is
// cut after the last whole rendering that keeps the line, with its line ends, within 255.
TEST(CommLogLines, AnOverlongRenderingIsCutAtAWholeByteAndKeepsItsLineEnds) {
    struct Case {
        std::string frame;
        FrameDirection direction;
        std::string expected;
    };
    std::string stx47;
    for (int i = 0; i < 47; ++i) stx47 += "(STX)";
    const Case cases[] = {
        {std::string(90, '\x02'), FrameDirection::received,
         "001. KAV->PC: " + stx47 + "\r\n\r\n"},  // 253
        {std::string(90, '\x02'), FrameDirection::sent, "001. PC->KAV: " + stx47 + "\r\n"},
        {std::string(90, 'x'), FrameDirection::received,
         "001. KAV->PC: " + std::string(90, 'x') + "\r\n\r\n"},  // fits
        {std::string(300, 'x'), FrameDirection::received,
         "001. KAV->PC: " + std::string(237, 'x') + "\r\n\r\n"},  // exactly 255
    };
    for (const Case& c : cases) {
        CommLog log;
        logText(log, c.frame, c.direction);
        EXPECT_EQ(log.text(), c.expected);
        EXPECT_LE(log.text().size(), CommLog::maxLineLength);
    }
}

// The buffer holds at most 8191 characters; a line that no longer fits is left out whole (its
// number with it), and a shorter one that still fits is kept.
TEST(CommLogLines, ALineThatDoesNotFitTheBufferIsDroppedWhole) {
    CommLog log;
    // Rendered, it takes 14 for the prefix, 25 for (STX)011R01100(ETX)DB(CR) and 2 for the line
    // end.
    const std::string request =
        "\x02"
        "011R01100\x03"
        "DB\r";  // 41-character line
    std::size_t length = 0;
    for (int line = 1; line <= 199; ++line) length = logText(log, request, FrameDirection::sent);
    ASSERT_EQ(length, 199u * 41u);  // 8159
    EXPECT_EQ(logText(log, request, FrameDirection::sent), 8159u);            // 200: dropped
    EXPECT_EQ(logText(log, "", FrameDirection::sent), 8175u);                 // 16 characters fit
    EXPECT_EQ(logText(log, "0123456789ABCDE", FrameDirection::sent), 8175u);  // 32 > 16
    EXPECT_EQ(logText(log, "", FrameDirection::sent), 8191u);                 // exactly full
    EXPECT_EQ(logText(log, "", FrameDirection::sent), 8191u);
    // bufferSize is one more than the longest text the log can hold, so a full log has 8191
    // characters.
    EXPECT_EQ(log.text().size(), CommLog::bufferSize - 1);
    const std::string tail = "(CR)\r\n201. PC->KAV: \r\n203. PC->KAV: \r\n";
    EXPECT_EQ(log.text().substr(log.text().size() - tail.size()), tail);
}

TEST(CommLogHeader, ShowsDateTimeKindPortAndSpeed) {
    struct Case {
        int year, month, day, hour, minute, second;
        TransferKind kind;
        int port, plus12, baud;
        std::string header;
    };
    // The plus12 column adds 12 to the port shown: 3 becomes COM15 and 12 becomes COM24, while 10
    // without it stays COM10.
    const Case cases[] = {
        {2026, 3, 15, 14, 2, 7, TransferKind::read, 3, 0, 9600,
         "03/15/26 14:02:07 < Parameter Read > COM3 9600bps"},
        {2026, 12, 1, 23, 59, 59, TransferKind::write, 3, 1, 19200,
         "12/01/26 23:59:59 < Parameter Write > COM15 19200bps"},
        {2000, 1, 9, 0, 0, 0, TransferKind::read, 12, 1, 9600,
         "01/09/00 00:00:00 < Parameter Read > COM24 9600bps"},
        {2031, 7, 4, 9, 5, 3, TransferKind::write, 10, 0, 19200,
         "07/04/31 09:05:03 < Parameter Write > COM10 19200bps"},
    };
    for (const Case& c : cases) {
        std::tm time{};
        // The cases hold calendar values. The year 2000 is stored as 100 and must still print as
        // 00, so the header has to reduce the year to two digits.
        time.tm_year = c.year - 1900;
        time.tm_mon = c.month - 1;
        time.tm_mday = c.day;
        time.tm_hour = c.hour;
        time.tm_min = c.minute;
        time.tm_sec = c.second;
        model::CommSettings settings;
        settings.port = c.port;
        settings.portPlus12 = c.plus12;
        settings.baudRate = c.baud;
        EXPECT_EQ(commLogHeader(time, c.kind, settings), c.header);
    }
}

}  // namespace
}  // namespace kav::link

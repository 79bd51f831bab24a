#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cli/json_output.h"
#include "monitor/line_monitor.h"

namespace kav::cli {

// A moment of the local time, as the lines of kavctl monitor date it.
struct WallTime {
    int year, month, day, hour, minute, second, millisecond;
    long offsetSeconds;  // east of UTC
};
using WallClock = std::function<WallTime()>;

WallTime systemWallTime();
// ISO 8601 with milliseconds and the offset: 2026-12-15T21:30:00.200+09:00.
std::string isoText(const WallTime& time);

// How the window's title names the regulator ("KAV40 - V-FB", "KAV30", "??"); empty before any
// answer.
std::string modelLine(const monitor::WatchedRegulator& regulator);

// The CSV of kavctl monitor (stdout and --record): the header, and one regulator's line, each
// with its line break.
std::string monitorCsvHeader();
std::string monitorCsvLine(const monitor::WatchedRegulator& regulator, const WallTime& time);
Json monitorJson(const monitor::WatchedRegulator& regulator, const WallTime& time);
// The record of the line itself going ("lost") or coming back ("back") on `port` (COMn or the
// device path).
Json lineJson(std::string_view event, const std::string& port, const WallTime& time);

}  // namespace kav::cli

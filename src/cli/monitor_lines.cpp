/*
 * Turns one regulator's state and a wall-clock time into the monitor's text forms: a CSV line or a
 * JSON object. Both take their cells from the same helper and walk the same row table, so they
 * agree on what is known. The time is broken down once and formatted here, with its offset from
 * UTC.
 */
#include "cli/monitor_lines.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "cli/csv_field.h"

namespace kav::cli {

namespace {

struct RowCells {
    std::optional<std::string> text;  // none: the model has no such row
    std::optional<std::int16_t> value;
};

// A row the model lacks gives two empty cells; a row it has but whose register is not known gives
// a text and no value.
RowCells cellsOf(const monitor::WatchedRegulator& regulator, std::size_t row) {
    if (!regulator.hasRow(row)) return {};
    return {regulator.state.shownTexts[row], regulator.values[row]};
}

}  // namespace

WallTime systemWallTime() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    const std::time_t seconds = now.tv_sec;
    ::localtime_r(&seconds, &local);
    // tm_year counts from 1900 and tm_mon from 0. The milliseconds are cut, not rounded, so they
    // stay within 0..999.
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(now.tv_nsec / 1000000),
            local.tm_gmtoff};
}

std::string isoText(const WallTime& t) {
    // The sign is printed separately, so the minutes are taken from the absolute value: -12600
    // seconds are 210 minutes and give -03:30.
    const long offsetMinutes = std::labs(t.offsetSeconds) / 60;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld:%02ld", t.year,
                  t.month, t.day, t.hour, t.minute, t.second, t.millisecond,
                  t.offsetSeconds < 0 ? '-' : '+', offsetMinutes / 60, offsetMinutes % 60);
    return text;
}

// Empty until the regulator is identified; the CSV then has an empty cell, the JSON null.
std::string modelLine(const monitor::WatchedRegulator& regulator) {
    const auto& identity = regulator.state.identity;
    return identity ? monitor::modelLine(*identity) : std::string();
}

// The column order must match monitorCsvLine: for each row of the table the text, then the value.
std::string monitorCsvHeader() {
    std::string header = "time,address,model,answering";
    for (std::size_t row = 0; row < monitor::monitorRowCount; ++row) {
        const std::string_view key = monitor::monitorTable[row].key;
        header += ',';
        header += key;
        header += "_text,";
        header += key;
    }
    return header + '\n';
}

std::string monitorCsvLine(const monitor::WatchedRegulator& regulator, const WallTime& time) {
    std::string line = isoText(time) + ',' + std::to_string(regulator.address) + ',' +
                       csvField(modelLine(regulator)) + ',' +
                       (regulator.answering() ? "true" : "false");
    for (std::size_t row = 0; row < monitor::monitorRowCount; ++row) {
        const RowCells cells = cellsOf(regulator, row);
        line += ',' + csvField(cells.text.value_or("")) + ',';
        // The comma is already written, so an unknown value leaves an empty cell and later columns
        // keep their places.
        if (cells.value) line += std::to_string(*cells.value);
    }
    return line + '\n';
}

Json monitorJson(const monitor::WatchedRegulator& regulator, const WallTime& time) {
    Json rows = Json::object();
    for (std::size_t row = 0; row < monitor::monitorRowCount; ++row) {
        const RowCells cells = cellsOf(regulator, row);
        // Each key is present even for a row the model lacks, with null for text and value.
        rows[std::string(monitor::monitorTable[row].key)] = {
            {"text", cells.text ? Json(*cells.text) : Json(nullptr)},
            {"value", cells.value ? Json(*cells.value) : Json(nullptr)}};
    }
    const std::string model = modelLine(regulator);
    return {{"time", isoText(time)},
            {"address", regulator.address},
            {"model", model.empty() ? Json(nullptr) : Json(model)},
            {"answering", regulator.answering()},
            {"rows", std::move(rows)}};
}

Json lineJson(std::string_view event, const std::string& port, const WallTime& time) {
    return {{"time", isoText(time)}, {"line", std::string(event)}, {"port", port}};
}

}  // namespace kav::cli

#pragma once

#include <string>
#include <vector>

#include "monitor/line_monitor.h"

namespace kav::cli {

// The line's regulators in the Prometheus text format (version 0.0.4): kav_up per regulator;
// kav_value (each row's register as last read) and kav_lamp (0/1) while a value is known; the
// polling's counters kav_exchanges_total, kav_no_reply_exchanges_total and
// kav_error_reply_exchanges_total. Labels: line, address, model, and row or lamp.
std::string metricsText(const std::vector<monitor::WatchedRegulator>& regulators,
                        const std::string& line);

// A label's value with \, " and line breaks escaped as the format wants.
std::string labelValue(const std::string& text);

}  // namespace kav::cli

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/catalogue.h"
#include "model/set_comparison.h"

namespace kav::report {

// Registers as in registerText.
using RegisterSet = std::set<std::string, std::less<>>;

// One parameter as a list of the set shows it: `kavctl show`, its CSV and the printed report.
struct SetTableRow {
    const model::ParamEntry* row;       // register, catalogue label and declared range
    std::string caption;                // as on the form of the set's model
    std::optional<std::int16_t> value;  // nullopt: a device left the row unanswered
    std::string unit;                   // of a number; empty for a choice and a knob
    std::optional<std::string_view> meaning;
    bool inRange;
    bool unread;  // the form holds a value that was not read from the device
};

// Every parameter that applies to the set's model and options, in catalogue order.
// `unreadRegisters`: the rows the form marks as not read from the device (may be empty).
std::vector<SetTableRow> setTable(const model::ParameterSet& set,
                                  const RegisterSet& unreadRegisters = {});

// One line of a set of `model` as the table shows it.
SetTableRow tableRow(const model::ParameterLine& line, model::DeviceModel model,
                     bool unread = false);

// What follows the number: " × 0.1%" (its unit) or " AL2" (the choice it stands for); empty
// for a bare number.
std::string valueSuffix(const SetTableRow& row);
// The number with its suffix: "1000 × 0.1%", "1 AL2".
std::string valueWithUnit(const SetTableRow& row);

}  // namespace kav::report

#pragma once

#include <string>
#include <vector>

namespace kav::cli {

// The first word that is neither an option nor an option's value ("" when none); the commands
// with options of their own (ports, scan) are told apart by it before the common parsing.
std::string commandWord(const std::vector<std::string>& args);

// Splits "--name=value" and "--name value": returns true and sets `value` (advancing `i`) when
// args[i] is the flag `name`; `missing` is set when the value is not there.
bool takeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::string& value, bool& missing);

}  // namespace kav::cli

#pragma once

#include <ostream>
#include <string>

#include "cli/json_output.h"
#include "model/set_comparison.h"

namespace kav::cli {

// How show, diff and verify print a set and the difference between two sets, as text for a
// person and as JSON members for a script; and the JSON of a run that failed.

void printSet(std::ostream& out, const model::ParameterSet& set);
// Prints nothing when the sets are equal.
void printComparison(std::ostream& out, const model::SetComparison& comparison,
                     const model::ParameterSet& a, const model::ParameterSet& b,
                     const std::string& nameA, const std::string& nameB);

// The options the model's word can hold: [{"bit": 1, "name": "アナログ補助入力", "on": true}, ...].
Json optionBitsJson(model::DeviceModel model, std::uint16_t word);
// Adds the members "model", "options" and "parameters" to `object`.
void addSetMembers(Json& object, const model::ParameterSet& set);
// Adds the members "equal" and "differences" to `object`.
void addComparisonMembers(Json& object, const model::SetComparison& comparison,
                          const model::ParameterSet& a, const model::ParameterSet& b);

// The document of a run that failed with `exitCode` (2 or 3): {"error": ..., "exitCode": ...}.
void writeFailureJson(std::ostream& out, const std::string& error, int exitCode);

}  // namespace kav::cli

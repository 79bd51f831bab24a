#pragma once

#include <ostream>
#include <string>

#include "cli/json_writer.h"
#include "model/set_comparison.h"

namespace kav::cli {

// How show, diff and verify print a set and the difference between two sets, as text for a
// person and as JSON members for a script; and the JSON of a run that failed.

void printSet(std::ostream& out, const model::ParameterSet& set);
// Prints nothing when the sets are equal.
void printComparison(std::ostream& out, const model::SetComparison& comparison,
                     const model::ParameterSet& a, const model::ParameterSet& b,
                     const std::string& nameA, const std::string& nameB);

// Members "model", "options" and "parameters" of the object being written.
void writeSetMembers(JsonWriter& json, const model::ParameterSet& set);
// The document of a run that failed with `exitCode` (2 or 3): {"error": ..., "exitCode": ...}.
void writeFailureJson(std::ostream& out, const std::string& error, int exitCode);

// Members "equal" and "differences" of the object being written.
void writeComparisonMembers(JsonWriter& json, const model::SetComparison& comparison,
                            const model::ParameterSet& a, const model::ParameterSet& b);

}  // namespace kav::cli

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "forms/field_places.h"
#include "model/set_comparison.h"

namespace kav::report {

// One side of a difference as the comparison window shows it.
struct DifferenceCell {
    enum class State { value, notRead, notApplicable };
    State state = State::notApplicable;
    // "1000 × 0.1%", "1 AL2", "警報出力２ ON"; for the other states their mark ("未読出し",
    // "対象外").
    std::string text;
};

// A model, an option word or a parameter that differs between two sets, or whose value is
// unknown on a side.
struct DifferenceRow {
    std::string caption;       // as on the form; "機種" for the model
    std::string registerText;  // "012E", "0116-0119"; empty for the model
    DifferenceCell a;
    DifferenceCell b;
    // The field the row stands for on a's form (else b's); none for the model.
    std::optional<forms::Field> field;
};

// The model first when it differs, then the option word when it differs or is unknown (same
// model only), then each parameter of the comparison in its order.
std::vector<DifferenceRow> differenceRows(const model::SetComparison& comparison,
                                          const model::ParameterSet& a,
                                          const model::ParameterSet& b);

// The registers the option word is read from: "0116-0119" on the KAV40, "0102" on the others.
std::string optionRegisters(model::DeviceModel model);

}  // namespace kav::report

#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "model/catalogue.h"
#include "model/device_model.h"
#include "model/parameter_values.h"

namespace kav::model {

// A whole parameter set as a file or a device holds it.
struct ParameterSet {
    DeviceModel model = DeviceModel::KAV40;
    ParameterValues values;
    // Registers (as in registerText) whose value is not known: rows a device left unanswered.
    std::set<std::string_view> unknownRegisters;
    // The device did not answer the option query: its option word says nothing, and the rows
    // that depend on it were never read.
    bool optionsUnknown = false;

    std::uint16_t options() const { return optionsOf(values, model); }
};

// One parameter of a set as it is shown: the row of the set's model and its value.
struct ParameterLine {
    const ParamEntry* row;
    std::int16_t value;
    std::optional<std::string_view> meaning;
    bool inRange;
    bool known;  // false: the device did not answer this row
};

// Every row of the set's catalogue that its options allow, in catalogue order.
std::vector<ParameterLine> applicableParameters(const ParameterSet& set);

// One register whose value differs or is unknown on a side; a side is nullopt where the row
// does not apply.
struct ParameterDifference {
    std::string_view registerText;
    std::optional<ParameterLine> a;
    std::optional<ParameterLine> b;
};

struct SetComparison {
    bool modelDiffers = false;
    bool optionsDiffer = false;
    // A side's options are unknown: they are neither equal nor known to differ.
    bool optionsUnknown = false;
    std::vector<ParameterDifference> parameters;
    // Rows whose value on either side is unknown (listed among the parameters too).
    int unknownRows = 0;

    bool equal() const {
        return !modelDiffers && !optionsDiffer && !optionsUnknown && parameters.empty() &&
               unknownRows == 0;
    }
};

// Registers of a's catalogue first, then those only b's has; a row that applies on one side
// only is a difference, a row that applies on neither is not compared. On a side whose options
// are unknown, a row that depends on them is taken as not answered where it applies on the
// other side, and as not applying where it does not.
SetComparison compareSets(const ParameterSet& a, const ParameterSet& b);

// The comparison without the rows of these registers (rows a write passed over on purpose).
SetComparison withoutRegisters(SetComparison comparison,
                               const std::vector<std::string_view>& registers);

}  // namespace kav::model

/*
 * Lists the parameters that apply to a set and compares two sets register by register. The
 * comparison gathers the registers of both catalogues, builds a line for each side and keeps the
 * pairs that differ. Rows are matched by register text because the two sets may belong to
 * different models with different catalogues. Values a device did not supply travel along as lines
 * marked unknown, so they are neither lost nor taken as equal.
 */
#include "model/set_comparison.h"

#include <algorithm>

#include "model/parameter_meaning.h"

namespace kav::model {

namespace {

// The row's line when it applies to the set's model and options.
std::optional<ParameterLine> lineAt(const ParameterSet& set, const ParamEntry& row) {
    if (!rowApplies(row, set.options())) return std::nullopt;
    const std::int16_t value = set.values.*row.value;
    return ParameterLine{&row, value, choiceMeaning(row, set.model, value),
                         inDeclaredRange(row, value),
                         !set.unknownRegisters.contains(row.registerText)};
}

const ParamEntry* rowFor(const ParameterSet& set, std::string_view registerText) {
    for (const ParamEntry& row : catalogueFor(set.model)) {
        if (row.isTerminator()) break;
        if (row.registerText == registerText) return &row;
    }
    return nullptr;
}

// The line of `set` for the register; `other` decides where `set`'s options are unknown.
std::optional<ParameterLine> lineFor(const ParameterSet& set, const ParameterSet& other,
                                     std::string_view registerText) {
    const ParamEntry* row = rowFor(set, registerText);
    if (!row) return std::nullopt;
    // Only rows with an option mask need the other set's help; the others go through lineAt even
    // when the options are unknown.
    if (set.optionsUnknown && row->optionMask != 0) {
        const ParamEntry* otherRow = rowFor(other, registerText);
        if (!otherRow || !rowApplies(*otherRow, other.options())) return std::nullopt;
        // The stored number was not read from the device, so it gets no meaning and is not flagged
        // as out of range.
        return ParameterLine{row, set.values.*row->value, std::nullopt, true, false};
    }
    return lineAt(set, *row);
}

bool differ(const std::optional<ParameterLine>& a, const std::optional<ParameterLine>& b) {
    if (a.has_value() != b.has_value()) return true;
    if (!a) return false;
    // An unknown value counts as a difference even when both stored numbers match, so each row
    // counted in unknownRows is also listed in the parameters.
    return !a->known || !b->known || a->value != b->value;
}

}  // namespace

std::vector<ParameterLine> applicableParameters(const ParameterSet& set) {
    std::vector<ParameterLine> lines;
    for (const ParamEntry& row : catalogueFor(set.model)) {
        if (row.isTerminator()) break;
        if (auto line = lineAt(set, row)) lines.push_back(*line);
    }
    return lines;
}

SetComparison compareSets(const ParameterSet& a, const ParameterSet& b) {
    SetComparison result;
    result.modelDiffers = layoutModel(a.model) != layoutModel(b.model);
    result.optionsUnknown = a.optionsUnknown || b.optionsUnknown;
    result.optionsDiffer = !result.optionsUnknown && a.options() != b.options();

    std::vector<std::string_view> registers;
    for (const auto& table : {catalogueFor(a.model), catalogueFor(b.model)}) {
        for (const ParamEntry& row : table) {
            if (row.isTerminator()) break;
            bool seen = false;
            // Without this test a register found in both catalogues would be compared and counted
            // twice.
            for (std::string_view r : registers) seen = seen || r == row.registerText;
            if (!seen) registers.push_back(row.registerText);
        }
    }
    for (std::string_view reg : registers) {
        const std::optional<ParameterLine> lineA = lineFor(a, b, reg);
        const std::optional<ParameterLine> lineB = lineFor(b, a, reg);
        // A row unknown on both sides adds one, not two.
        if ((lineA && !lineA->known) || (lineB && !lineB->known)) ++result.unknownRows;
        if (differ(lineA, lineB)) result.parameters.push_back({reg, lineA, lineB});
    }
    return result;
}

SetComparison withoutRegisters(SetComparison comparison,
                               const std::vector<std::string_view>& registers) {
    std::erase_if(comparison.parameters, [&](const ParameterDifference& d) {
        if (std::find(registers.begin(), registers.end(), d.registerText) == registers.end()) {
            return false;
        }
        // This mirrors the counting test in compareSets, so the count falls by one for each
        // unknown row removed: from 3, erasing one such row leaves 2. Otherwise equal() would stay
        // false after the last unknown row had gone.
        if ((d.a && !d.a->known) || (d.b && !d.b->known)) --comparison.unknownRows;
        return true;
    });
    return comparison;
}

}  // namespace kav::model

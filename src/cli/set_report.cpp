/*
 * Lays out parameter sets and their comparison as text for a person and as JSON for a script. Both
 * forms take captions and units from the report's table rows. A parameter that a set's model lacks
 * and one that got no reply stay apart in both: "(does not apply)" against "(no reply)" in text,
 * null against an object with a null value in JSON.
 */
#include "cli/set_report.h"

#include <iomanip>
#include <sstream>

#include "model/parameter_meaning.h"
#include "report/set_table.h"

namespace kav::cli {

namespace {

using model::ParameterLine;
using model::ParameterSet;

// Columns for the right-aligned number; a longer one is not cut but pushes the rest of the cell
// right.
constexpr int valueWidth = 6;
constexpr int cellWidth = 34;
constexpr std::string_view notApplicable = "(does not apply)";
constexpr std::string_view noReply = "(no reply)";

std::string rangeText(const model::ParamEntry& row) {
    return "out of range " + std::to_string(row.minValue) + ".." + std::to_string(row.maxValue);
}

// "     1 AL2", "  1000 × 0.1%", "   150 % !out of range -3..120", "(no reply)": the value
// with the unit or meaning the report and the comparison window give it.
std::string rowText(const report::SetTableRow& row) {
    if (!row.value) return std::string(noReply);
    std::ostringstream cell;
    cell << std::setw(valueWidth) << *row.value << report::valueSuffix(row);
    if (!row.inRange) cell << " !" << rangeText(*row.row);
    return cell.str();
}

std::string cellText(const std::optional<ParameterLine>& line, model::DeviceModel model) {
    if (!line) return std::string(notApplicable);
    return rowText(report::tableRow(*line, model));
}

// Pads by terminal columns, not bytes, since a cell may hold Japanese text: 5 columns of text in a
// width of 34 get 29 blanks. A text that fills or passes the width still gets one blank, so the
// next column never touches it and only that line shifts.
std::string padded(const std::string& text, int width) {
    const int used = model::cp932Width(text);
    return used >= width ? text + ' '
                         : text + std::string(static_cast<std::size_t>(width - used), ' ');
}

std::string optionsText(const ParameterSet& set) {
    return model::optionsText(set.model, set.options());
}

// Needs a line on at least one side: b is read unchecked when a has none.
std::string_view labelOf(const model::ParameterDifference& d) {
    return d.a ? d.a->row->label : d.b->row->label;
}

// With the caption as on the form of `model` and the number's unit, as the report has them.
Json lineJson(const std::optional<ParameterLine>& line, model::DeviceModel model) {
    if (!line) return nullptr;
    // An unanswered line keeps its object: value and meaning are null, answered is false, and
    // inRange is true because there is no value to break the range.
    const bool meaningKnown = line->known && line->meaning;
    const report::SetTableRow row = report::tableRow(*line, model);
    return Json{
        {"register", line->row->registerText},
        {"label", model::trimmedLabel(*line->row)},
        {"value", line->known ? Json(line->value) : Json(nullptr)},
        {"meaning", meaningKnown ? Json(*line->meaning) : Json(nullptr)},
        {"min", line->row->minValue},
        {"max", line->row->maxValue},
        {"inRange", !line->known || line->inRange},
        {"answered", line->known},
        {"caption", row.caption},
        {"unit", row.unit},
    };
}

Json optionsJson(const ParameterSet& set) {
    return {{"word", set.options()}, {"bits", optionBitsJson(set.model, set.options())}};
}

// A device's options that went unanswered say nothing.
std::string setOptionsText(const ParameterSet& set) {
    return set.optionsUnknown ? std::string(noReply) : optionsText(set);
}

Json setOptionsJson(const ParameterSet& set) {
    return set.optionsUnknown ? Json(nullptr) : optionsJson(set);
}

}  // namespace

Json optionBitsJson(model::DeviceModel model, std::uint16_t word) {
    Json bits = Json::array();
    for (const model::OptionBit& bit : model::decodeOptions(model, word)) {
        bits.push_back({{"bit", bit.bit}, {"name", bit.name}, {"on", bit.on}});
    }
    return bits;
}

void printSet(std::ostream& out, const ParameterSet& set) {
    out << "model    " << model::modelName(set.model) << '\n';
    out << "options  " << optionsText(set) << '\n';
    for (const report::SetTableRow& row : report::setTable(set)) {
        out << row.row->registerText << "  " << row.row->label << rowText(row) << '\n';
    }
}

void printComparison(std::ostream& out, const model::SetComparison& comparison,
                     const ParameterSet& a, const ParameterSet& b, const std::string& nameA,
                     const std::string& nameB) {
    if (comparison.equal()) return;
    // Register (4), gap (2) and label (21) make 27, the width that "model" and "options" are
    // padded to below. The parameter rows print the label without padding, so their cells line up
    // only while it fills its 21 columns.
    const std::string indent(4 + 2 + 21, ' ');
    out << indent << padded(nameA, cellWidth) << nameB << '\n';
    if (comparison.modelDiffers) {
        out << padded("model", 27) << padded(std::string(model::modelName(a.model)), cellWidth)
            << model::modelName(b.model) << '\n';
    }
    // Options that a device did not answer are listed too, although no difference is proven. Each
    // side takes a line of its own, as the options text is not held to a cell's width.
    if (comparison.optionsDiffer || comparison.optionsUnknown) {
        out << padded("options", 27) << setOptionsText(a) << "   (" << nameA << ")\n"
            << indent << setOptionsText(b) << "   (" << nameB << ")\n";
    }
    for (const model::ParameterDifference& d : comparison.parameters) {
        out << d.registerText << "  " << labelOf(d) << padded(cellText(d.a, a.model), cellWidth)
            << cellText(d.b, b.model) << '\n';
    }
}

void addSetMembers(Json& object, const ParameterSet& set) {
    object["model"] = model::modelName(set.model);
    object["options"] = optionsJson(set);
    // The array is made even for a set without rows, so a script finds [] and not a missing
    // member.
    Json& parameters = object["parameters"] = Json::array();
    for (const ParameterLine& line : model::applicableParameters(set)) {
        parameters.push_back(lineJson(line, set.model));
    }
}

void addComparisonMembers(Json& object, const model::SetComparison& comparison,
                          const ParameterSet& a, const ParameterSet& b) {
    object["equal"] = comparison.equal();
    Json differences;
    // null stands for agreement; only differing models yield "a" and "b".
    differences["model"] = comparison.modelDiffers ? Json{{"a", model::modelName(a.model)},
                                                          {"b", model::modelName(b.model)}}
                                                   : Json(nullptr);
    differences["options"] = comparison.optionsDiffer || comparison.optionsUnknown
                                 ? Json{{"a", setOptionsJson(a)}, {"b", setOptionsJson(b)}}
                                 : Json(nullptr);
    // This reference is last used before the next member is added, as an insertion may move the
    // members of some JSON object types.
    Json& parameters = differences["parameters"] = Json::array();
    for (const model::ParameterDifference& d : comparison.parameters) {
        parameters.push_back({{"register", d.registerText},
                              {"a", lineJson(d.a, a.model)},
                              {"b", lineJson(d.b, b.model)}});
    }
    differences["unanswered"] = comparison.unknownRows;
    object["differences"] = std::move(differences);
}

void writeFailureJson(std::ostream& out, const std::string& error, int exitCode) {
    printJson(out, {{"error", error}, {"exitCode", exitCode}});
}

}  // namespace kav::cli

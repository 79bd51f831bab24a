#include "cli/set_report.h"

#include <iomanip>
#include <sstream>

#include "model/parameter_meaning.h"
#include "report/set_table.h"

namespace kav::cli {

namespace {

using model::ParameterLine;
using model::ParameterSet;

constexpr int valueWidth = 6;
constexpr int cellWidth = 34;
constexpr std::string_view notApplicable = "(does not apply)";
constexpr std::string_view noReply = "(no reply)";

std::string rangeText(const model::ParamEntry& row) {
    return "out of range " + std::to_string(row.minValue) + ".." + std::to_string(row.maxValue);
}

// "     1 AL2", "   150 !out of range -3..120", "(no reply)".
std::string cellText(const std::optional<ParameterLine>& line) {
    if (!line) return std::string(notApplicable);
    if (!line->known) return std::string(noReply);
    std::ostringstream cell;
    cell << std::setw(valueWidth) << line->value;
    if (line->meaning) cell << ' ' << *line->meaning;
    if (!line->inRange) cell << " !" << rangeText(*line->row);
    return cell.str();
}

// As cellText, with the number's unit: "  1000 × 0.1%".
std::string rowText(const report::SetTableRow& row) {
    if (!row.value) return std::string(noReply);
    std::ostringstream cell;
    cell << std::setw(valueWidth) << *row.value;
    if (!row.unit.empty()) cell << ' ' << row.unit;
    if (row.meaning) cell << ' ' << *row.meaning;
    if (!row.inRange) cell << " !" << rangeText(*row.row);
    return cell.str();
}

std::string padded(const std::string& text, int width) {
    const int used = model::cp932Width(text);
    return used >= width ? text + ' '
                         : text + std::string(static_cast<std::size_t>(width - used), ' ');
}

std::string optionsText(const ParameterSet& set) {
    std::string text = std::to_string(set.options());
    const char* separator = "  ";
    for (const model::OptionBit& bit : model::decodeOptions(set.model, set.options())) {
        text += separator;
        text += bit.name;
        text += bit.on ? " ON" : " OFF";
        separator = ", ";
    }
    return text;
}

std::string_view labelOf(const model::ParameterDifference& d) {
    return d.a ? d.a->row->label : d.b->row->label;
}

Json lineJson(const std::optional<ParameterLine>& line) {
    if (!line) return nullptr;
    const bool meaningKnown = line->known && line->meaning;
    return Json{
        {"register", line->row->registerText},
        {"label", model::trimmedLabel(*line->row)},
        {"value", line->known ? Json(line->value) : Json(nullptr)},
        {"meaning", meaningKnown ? Json(*line->meaning) : Json(nullptr)},
        {"min", line->row->minValue},
        {"max", line->row->maxValue},
        {"inRange", !line->known || line->inRange},
        {"answered", line->known},
    };
}

Json optionsJson(const ParameterSet& set) {
    Json bits = Json::array();
    for (const model::OptionBit& bit : model::decodeOptions(set.model, set.options())) {
        bits.push_back({{"bit", bit.bit}, {"name", bit.name}, {"on", bit.on}});
    }
    return {{"word", set.options()}, {"bits", std::move(bits)}};
}

}  // namespace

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
    const std::string indent(4 + 2 + 21, ' ');
    out << indent << padded(nameA, cellWidth) << nameB << '\n';
    if (comparison.modelDiffers) {
        out << padded("model", 27) << padded(std::string(model::modelName(a.model)), cellWidth)
            << model::modelName(b.model) << '\n';
    }
    if (comparison.optionsDiffer) {
        out << padded("options", 27) << optionsText(a) << "   (" << nameA << ")\n"
            << indent << optionsText(b) << "   (" << nameB << ")\n";
    }
    for (const model::ParameterDifference& d : comparison.parameters) {
        out << d.registerText << "  " << labelOf(d) << padded(cellText(d.a), cellWidth)
            << cellText(d.b) << '\n';
    }
}

void addSetMembers(Json& object, const ParameterSet& set) {
    object["model"] = model::modelName(set.model);
    object["options"] = optionsJson(set);
    Json& parameters = object["parameters"] = Json::array();
    // Both lists are the set's applicable rows in catalogue order.
    const std::vector<ParameterLine> lines = model::applicableParameters(set);
    const std::vector<report::SetTableRow> table = report::setTable(set);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Json parameter = lineJson(lines[i]);
        parameter["caption"] = table[i].caption;
        parameter["unit"] = table[i].unit;
        parameters.push_back(std::move(parameter));
    }
}

void addComparisonMembers(Json& object, const model::SetComparison& comparison,
                          const ParameterSet& a, const ParameterSet& b) {
    object["equal"] = comparison.equal();
    Json differences;
    differences["model"] = comparison.modelDiffers ? Json{{"a", model::modelName(a.model)},
                                                          {"b", model::modelName(b.model)}}
                                                   : Json(nullptr);
    differences["options"] = comparison.optionsDiffer
                                 ? Json{{"a", optionsJson(a)}, {"b", optionsJson(b)}}
                                 : Json(nullptr);
    Json& parameters = differences["parameters"] = Json::array();
    for (const model::ParameterDifference& d : comparison.parameters) {
        parameters.push_back(
            {{"register", d.registerText}, {"a", lineJson(d.a)}, {"b", lineJson(d.b)}});
    }
    differences["unanswered"] = comparison.unknownRows;
    object["differences"] = std::move(differences);
}

void writeFailureJson(std::ostream& out, const std::string& error, int exitCode) {
    printJson(out, {{"error", error}, {"exitCode", exitCode}});
}

}  // namespace kav::cli

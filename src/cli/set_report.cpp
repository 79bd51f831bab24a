#include "cli/set_report.h"

#include <iomanip>
#include <sstream>

#include "model/parameter_meaning.h"
#include "model/set_table.h"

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
std::string rowText(const model::SetTableRow& row) {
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
    return used >= width ? text + ' ' : text + std::string(static_cast<std::size_t>(width - used), ' ');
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

void writeLine(JsonWriter& json, const std::optional<ParameterLine>& line) {
    if (!line) {
        json.null();
        return;
    }
    json.beginObject();
    json.key("register").value(line->row->registerText);
    json.key("label").value(model::trimmedLabel(*line->row));
    if (line->known) {
        json.key("value").value(static_cast<int>(line->value));
    } else {
        json.key("value").null();
    }
    json.key("meaning");
    if (line->known && line->meaning) {
        json.value(*line->meaning);
    } else {
        json.null();
    }
    json.key("min").value(static_cast<int>(line->row->minValue));
    json.key("max").value(static_cast<int>(line->row->maxValue));
    json.key("inRange").value(!line->known || line->inRange);
    json.key("answered").value(line->known);
    json.endObject();
}

void writeOptions(JsonWriter& json, const ParameterSet& set) {
    json.beginObject();
    json.key("word").value(static_cast<int>(set.options()));
    json.key("bits").beginArray();
    for (const model::OptionBit& bit : model::decodeOptions(set.model, set.options())) {
        json.beginObject();
        json.key("bit").value(static_cast<int>(bit.bit));
        json.key("name").value(bit.name);
        json.key("on").value(bit.on);
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

}  // namespace

void printSet(std::ostream& out, const ParameterSet& set) {
    out << "model    " << model::modelName(set.model) << '\n';
    out << "options  " << optionsText(set) << '\n';
    for (const model::SetTableRow& row : model::setTable(set)) {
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

void writeSetMembers(JsonWriter& json, const ParameterSet& set) {
    json.key("model").value(model::modelName(set.model));
    json.key("options");
    writeOptions(json, set);
    json.key("parameters").beginArray();
    for (const ParameterLine& line : model::applicableParameters(set)) writeLine(json, line);
    json.endArray();
}

void writeComparisonMembers(JsonWriter& json, const model::SetComparison& comparison,
                            const ParameterSet& a, const ParameterSet& b) {
    json.key("equal").value(comparison.equal());
    json.key("differences").beginObject();
    json.key("model");
    if (comparison.modelDiffers) {
        json.beginObject();
        json.key("a").value(model::modelName(a.model));
        json.key("b").value(model::modelName(b.model));
        json.endObject();
    } else {
        json.null();
    }
    json.key("options");
    if (comparison.optionsDiffer) {
        json.beginObject();
        json.key("a");
        writeOptions(json, a);
        json.key("b");
        writeOptions(json, b);
        json.endObject();
    } else {
        json.null();
    }
    json.key("parameters").beginArray();
    for (const model::ParameterDifference& d : comparison.parameters) {
        json.beginObject();
        json.key("register").value(d.registerText);
        json.key("a");
        writeLine(json, d.a);
        json.key("b");
        writeLine(json, d.b);
        json.endObject();
    }
    json.endArray();
    json.key("unanswered").value(comparison.unknownRows);
    json.endObject();
}

}  // namespace kav::cli

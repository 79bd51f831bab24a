#include "cli/set_csv.h"

#include <string>
#include <string_view>

#include "cli/kavctl.h"
#include "cli/set_files.h"
#include "model/parameter_meaning.h"

namespace kav::cli {

namespace {

std::string field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

void printSetCsv(std::ostream& out, const model::ParameterSet& set) {
    out << "register,caption,label,value,unit,meaning,min,max,in_range\n";
    for (const report::SetTableRow& row : report::setTable(set)) {
        out << row.row->registerText << ',' << field(row.caption) << ','
            << field(model::trimmedLabel(*row.row)) << ','
            << (row.value ? std::to_string(*row.value) : std::string()) << ',' << field(row.unit)
            << ',' << field(row.meaning.value_or("")) << ',' << row.row->minValue << ','
            << row.row->maxValue << ',' << (row.inRange ? "true" : "false") << '\n';
    }
}

int runShowCsv(const std::string& path, std::ostream& out, Complaints& complaints) {
    const std::optional<model::ParameterSet> set = loadSetFile(path, complaints);
    if (!set) return exitUsage;
    printSetCsv(out, *set);
    return exitSuccess;
}

}  // namespace kav::cli

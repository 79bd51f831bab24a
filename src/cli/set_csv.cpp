/*
 * Loads a parameter file and writes its set as CSV, one line per table row under a fixed header;
 * nothing goes to the output unless the file loads.
 */
#include "cli/set_csv.h"

#include <string>
#include <string_view>

#include "cli/csv_field.h"
#include "cli/kavctl.h"
#include "cli/set_files.h"
#include "model/parameter_meaning.h"

namespace kav::cli {

void printSetCsv(std::ostream& out, const model::ParameterSet& set) {
    out << "register,caption,label,value,unit,meaning,min,max,in_range\n";
    for (const report::SetTableRow& row : report::setTable(set)) {
        // A row without a value leaves its field empty, so each line keeps the header's nine
        // fields.
        out << row.row->registerText << ',' << csvField(row.caption) << ','
            << csvField(model::trimmedLabel(*row.row)) << ','
            << (row.value ? std::to_string(*row.value) : std::string()) << ',' << csvField(row.unit)
            << ',' << csvField(row.meaning.value_or("")) << ',' << row.row->minValue << ','
            << row.row->maxValue << ',' << (row.inRange ? "true" : "false") << '\n';
    }
}

int runShowCsv(const std::string& path, bool bom, std::ostream& out, Complaints& complaints) {
    const std::optional<model::ParameterSet> set = loadSetFile(path, complaints);
    if (!set) return exitUsage;
    // The mark counts only as the first bytes of the text, so it precedes the header.
    if (bom) out << utf8ByteOrderMark;
    printSetCsv(out, *set);
    return exitSuccess;
}

}  // namespace kav::cli

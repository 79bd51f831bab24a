/*
 * Builds the display rows of a parameter set and words their values, for the report and the
 * comparison alike. setTable runs the applicable parameters through tableRow, and valueWithUnit
 * later joins number and suffix from the finished row.
 */
#include "report/set_table.h"

#include "forms/parameter_captions.h"

namespace kav::report {

SetTableRow tableRow(const model::ParameterLine& line, model::DeviceModel model, bool unread) {
    forms::ParameterCaption caption = forms::parameterCaption(*line.row, model);
    SetTableRow row{line.row,     std::move(caption.text),
                    std::nullopt, line.meaning ? std::string() : std::move(caption.unit),
                    line.meaning, line.inRange,
                    unread};
    // The value stays empty for an unknown line, so valueWithUnit gives an empty text rather than
    // a made-up number.
    if (line.known) row.value = line.value;
    return row;
}

std::vector<SetTableRow> setTable(const model::ParameterSet& set,
                                  const RegisterSet& unreadRegisters) {
    std::vector<SetTableRow> table;
    for (const model::ParameterLine& line : model::applicableParameters(set)) {
        table.push_back(
            tableRow(line, set.model, unreadRegisters.contains(line.row->registerText)));
    }
    return table;
}

std::string valueSuffix(const SetTableRow& row) {
    if (row.meaning) return " " + std::string(*row.meaning);
    if (!row.unit.empty()) return " " + row.unit;
    return {};
}

std::string valueWithUnit(const SetTableRow& row) {
    return row.value ? std::to_string(*row.value) + valueSuffix(row) : std::string();
}

}  // namespace kav::report

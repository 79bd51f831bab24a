#include "report/set_table.h"

#include "forms/parameter_captions.h"

namespace kav::report {

std::vector<SetTableRow> setTable(const model::ParameterSet& set,
                                  const RegisterSet& unreadRegisters) {
    std::vector<SetTableRow> table;
    for (const model::ParameterLine& line : model::applicableParameters(set)) {
        forms::ParameterCaption caption = forms::parameterCaption(*line.row, set.model);
        SetTableRow row{line.row,
                        std::move(caption.text),
                        std::nullopt,
                        line.meaning ? std::string() : std::move(caption.unit),
                        line.meaning,
                        line.inRange,
                        unreadRegisters.contains(line.row->registerText)};
        if (line.known) row.value = line.value;
        table.push_back(std::move(row));
    }
    return table;
}

}  // namespace kav::report

/*
 * Gathers a parameter set into the data of a printable report and words its cells and header
 * lines. makeParameterReport decodes the options and builds the rows through setTable; the text
 * functions then work on those finished rows without going back to the set.
 */
#include "report/parameter_report.h"

#include <algorithm>

#include "forms/form_texts.h"
#include "report/report_texts.h"

namespace kav::report {

ParameterReport makeParameterReport(const model::ParameterSet& set, std::string documentName,
                                    std::string date, const report::RegisterSet& unreadRegisters) {
    // The initialisers follow the declaration order of ParameterReport's fields, so a field added
    // in the middle must be added here too.
    return ParameterReport{std::move(date), std::move(documentName), set.model,
                           model::decodeOptions(set.model, set.options()),
                           report::setTable(set, unreadRegisters)};
}

std::string dateTimeText(const std::tm& local) {
    char text[32];
    // strftime returns 0 when the text does not fit, and the buffer's content is then unspecified,
    // so it must not be returned.
    if (std::strftime(text, sizeof text, "%Y/%m/%d %H:%M", &local) == 0) return {};
    return text;
}

std::string localDateTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Both the clock and the conversion to local time can fail; either way the result is an empty
    // text.
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) return {};
    return dateTimeText(local);
}

std::string valueText(const report::SetTableRow& row) {
    return row.value ? std::to_string(*row.value) : std::string(texts::noReplyValue);
}

std::string remarkText(const report::SetTableRow& row) {
    std::string remark;
    if (row.unread) remark = texts::unreadMark;
    // An unanswered row has no number to judge, so its range flag is ignored. A value of 1200 with
    // limits 1 and 1000 is marked with "(1..1000)", after the unread mark if there is one.
    if (row.value && !row.inRange) {
        if (!remark.empty()) remark += texts::remarkSeparator;
        remark += std::string(texts::outOfRangeMark) + " (" + std::to_string(row.row->minValue) +
                  ".." + std::to_string(row.row->maxValue) + ")";
    }
    return remark;
}

std::string optionsText(const ParameterReport& report) {
    std::string options;
    for (const model::OptionBit& bit : report.options) {
        // The separator goes in only before a second or later entry, so none is left at the end.
        if (!options.empty()) options += texts::remarkSeparator;
        options += std::string(bit.name) + " " + (bit.on ? forms::texts::on : forms::texts::off);
    }
    return options;
}

std::string unreadNoteText(int count) {
    return std::string(texts::unreadNote) + " (" + std::to_string(count) + " 個)";
}

int unreadCount(const ParameterReport& report) {
    return static_cast<int>(std::count_if(report.rows.begin(), report.rows.end(),
                                          [](const report::SetTableRow& r) { return r.unread; }));
}

}  // namespace kav::report

#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/parameter_meaning.h"
#include "report/set_table.h"

namespace kav::report {

// What a printed report of a parameter set says, page layout aside.
struct ParameterReport {
    std::string date;          // when it was made, local time: "2026/12/15 18:30"
    std::string documentName;  // the document as the title bar names it
    model::DeviceModel model = model::DeviceModel::KAV40;
    std::vector<model::OptionBit> options;
    std::vector<report::SetTableRow> rows;
};

// Draws a report as the bytes of a PDF file; nullopt when it cannot. The drawing needs Qt's GUI
// module, which the core never links: the programs pass it in.
using PdfRenderer = std::function<std::optional<std::string>(const ParameterReport&)>;

// `unreadRegisters`: the rows the form marks as not read from the device (may be empty).
ParameterReport makeParameterReport(const model::ParameterSet& set, std::string documentName,
                                    std::string date,
                                    const report::RegisterSet& unreadRegisters = {});

// "2026/12/15 18:30".
std::string dateTimeText(const std::tm& local);
// The local time now as dateTimeText gives it; empty when the clock cannot say.
std::string localDateTimeText();

// The texts of a row's cells and of the header lines.
std::string valueText(const report::SetTableRow& row);
// "未読出し", "範囲外 (1..1000)", both, or empty.
std::string remarkText(const report::SetTableRow& row);
// "アナログ補助入力 ON、警報出力２ OFF、..."
std::string optionsText(const ParameterReport& report);
int unreadCount(const ParameterReport& report);
// The line above the table that explains the unread mark: " : 装置から読み出されていない値です (2 個)".
std::string unreadNoteText(int count);

}  // namespace kav::report

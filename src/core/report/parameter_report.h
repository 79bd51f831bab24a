#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/comm_settings.h"
#include "model/parameter_meaning.h"
#include "report/set_table.h"

namespace kav::report {

// Where the values of the set came from, as the report names it.
struct ValuesSource {
    enum class Kind { unknown, device, file };
    Kind kind = Kind::unknown;
    // A read: the port as the settings name it ("COM3") and the device behind it, the address
    // and line settings it was read with, and when.
    std::string port;
    std::string device;
    int address = 0;
    model::CommSettings settings;
    std::string readTime;
    std::string filePath;  // a set opened from a file
};

ValuesSource readFromDevice(std::string port, std::string device,
                            const model::CommSettings& settings, std::string readTime);
ValuesSource openedFromFile(std::string path);

// What the engineer adds to the report's head; an empty field is left out.
struct ReportHeading {
    std::string site;      // 設置場所
    std::string tag;       // 機器番号
    std::string engineer;  // 担当者
    std::string comment;
    bool stampBoxes = false;  // empty boxes 担当 / 確認 / 承認 at the top right

    bool operator==(const ReportHeading&) const = default;
};

// What a printed report of a parameter set says, page layout aside.
struct ParameterReport {
    std::string date;          // when it was made, local time: "2026/12/15 18:30"
    std::string documentName;  // the document as the title bar names it
    model::DeviceModel model = model::DeviceModel::KAV40;
    std::vector<model::OptionBit> options;
    std::vector<report::SetTableRow> rows;
    ValuesSource source;
    ReportHeading heading;
};

// One line of the report's head: its label and its text.
struct HeadLine {
    std::string label;
    std::string text;
};
// The head in print order: date, document, where the values came from, model, options, then
// the heading fields that were given.
std::vector<HeadLine> headLines(const ParameterReport& report);
// "19200 bps、ﾊﾟﾘﾃｨ ODD、ｽﾄｯﾌﾟﾋﾞｯﾄ 1、ﾀｲﾑｱｳﾄ 100 ms"
std::string lineSettingsText(const model::CommSettings& settings);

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

// The texts of a row's cells and of the header lines. A value not read is "----", never the
// default the form holds in its place; so is its meaning.
std::string valueText(const report::SetTableRow& row);
std::string meaningText(const report::SetTableRow& row);
// "未読出し", "範囲外 (1..1000)", both, or empty.
std::string remarkText(const report::SetTableRow& row);
// "アナログ補助入力 ON、警報出力２ OFF、..."
std::string optionsText(const ParameterReport& report);
int unreadCount(const ParameterReport& report);
// The line above the table that explains the unread mark: " : 機器から読み出されていない値です (2 個)".
std::string unreadNoteText(int count);

}  // namespace kav::report

/*
 * Gathers the data of a printed parameter report and words it as head lines and table cells.
 * makeParameterReport fills in the set's part; readFromDevice and openedFromFile make the source
 * record whose kind headLines branches on. headLines draws on lineSettingsText and optionsText for
 * its longer entries. The cell functions share one rule: a row marked unread never shows the
 * number the form holds for it.
 */
#include "report/parameter_report.h"

#include <algorithm>

#include "forms/form_texts.h"
#include "forms/setup_texts.h"
#include "report/report_texts.h"

namespace kav::report {

// source stays Kind::unknown and heading stays empty here, so until they are assigned headLines
// names no origin and adds no heading fields.
ParameterReport makeParameterReport(const model::ParameterSet& set, std::string documentName,
                                    std::string date, const report::RegisterSet& unreadRegisters) {
    ParameterReport report;
    report.date = std::move(date);
    report.documentName = std::move(documentName);
    report.model = set.model;
    report.options = model::decodeOptions(set.model, set.options());
    report.rows = report::setTable(set, unreadRegisters);
    return report;
}

// The address is taken out of the same settings that are stored whole, so the address line and the
// line settings describe one read.
ValuesSource readFromDevice(std::string port, std::string device,
                            const model::CommSettings& settings, std::string readTime) {
    ValuesSource source;
    source.kind = ValuesSource::Kind::device;
    source.port = std::move(port);
    source.device = std::move(device);
    source.address = settings.deviceAddress;
    source.settings = settings;
    source.readTime = std::move(readTime);
    return source;
}

ValuesSource openedFromFile(std::string path) {
    ValuesSource source;
    source.kind = ValuesSource::Kind::file;
    source.filePath = std::move(path);
    return source;
}

// The parity falls through to odd when it is neither even nor none, and a stop bit count other
// than 1 is worded as two.
std::string lineSettingsText(const model::CommSettings& settings) {
    namespace s = forms::setupTexts;
    const char* parity = settings.parity == model::ParityCode::even   ? s::even
                         : settings.parity == model::ParityCode::none ? s::none
                                                                      : s::odd;
    // Made a std::string because C++20 has no + that joins a std::string and a string_view; the
    // other views are wrapped for the same reason.
    const std::string separator(texts::remarkSeparator);
    return std::to_string(settings.baudRate) + std::string(texts::bps) + separator + s::parity +
           " " + parity + separator + s::stopBits + " " +
           (settings.stopBits == 1 ? s::one : s::two) + separator + s::timeout + " " +
           std::to_string(settings.timeoutMs) + " ms";
}

std::vector<HeadLine> headLines(const ParameterReport& report) {
    std::vector<HeadLine> lines{{std::string(texts::dateLabel), report.date},
                                {std::string(texts::documentLabel), report.documentName}};
    const ValuesSource& source = report.source;
    const bool read = source.kind == ValuesSource::Kind::device;
    if (read) {
        std::string port = source.port;
        // Port "COM3" on device "/dev/ttyUSB0" prints as "COM3 (/dev/ttyUSB0)". When the port is
        // itself the device path, the equality test keeps it from appearing twice.
        if (!source.device.empty() && source.device != port) port += " (" + source.device + ")";
        lines.push_back({std::string(texts::sourceLabel), std::string(texts::sourceDevice)});
        lines.push_back({std::string(texts::portLabel), std::move(port)});
        lines.push_back({std::string(texts::addressLabel), std::to_string(source.address)});
        lines.push_back({std::string(texts::lineLabel), lineSettingsText(source.settings)});
        lines.push_back({std::string(texts::readTimeLabel), source.readTime});
    } else if (source.kind == ValuesSource::Kind::file) {
        lines.push_back(
            {std::string(texts::sourceLabel), std::string(texts::sourceFile) + source.filePath});
    }
    // Only a read got its model from the device's own reply, so for a file or an unknown source
    // the suffix is empty.
    const std::string identified = read ? std::string(texts::identifiedSuffix) : std::string();
    lines.push_back(
        {std::string(texts::modelLabel), std::string(model::modelName(report.model)) + identified});
    lines.push_back({std::string(texts::optionsLabel), optionsText(report)});
    const ReportHeading& heading = report.heading;
    // The pairs point into report.heading instead of copying its strings; text is copied only for
    // a field that is filled in. The order of the pairs is the print order.
    for (const auto& [label, text] : {std::pair{texts::siteLabel, &heading.site},
                                      std::pair{texts::tagLabel, &heading.tag},
                                      std::pair{texts::engineerLabel, &heading.engineer},
                                      std::pair{texts::commentLabel, &heading.comment}}) {
        if (!text->empty()) lines.push_back({std::string(label), *text});
    }
    return lines;
}

std::string dateTimeText(const std::tm& local) {
    char text[32];
    // strftime returns 0 when the text does not fit, and the buffer's content is then unspecified,
    // so it must not be returned. "2026/12/15 18:30" takes 16 characters and a terminator, well
    // within 32.
    if (std::strftime(text, sizeof text, "%Y/%m/%d %H:%M", &local) == 0) return {};
    return text;
}

std::string localDateTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Both calls can fail: time gives -1 and localtime_r gives null. localtime_r writes to the
    // caller's own struct, not to a buffer shared with other threads.
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) return {};
    return dateTimeText(local);
}

// Value 0 prints as "0"; only a missing or unread value becomes "----".
std::string valueText(const report::SetTableRow& row) {
    return row.value && !row.unread ? std::to_string(*row.value)
                                    : std::string(texts::noReplyValue);
}

std::string meaningText(const report::SetTableRow& row) {
    // Tested first, so a parameter without a meaning has an empty cell even when it was not read,
    // not a "----".
    if (!row.meaning) return {};
    return row.value && !row.unread ? std::string(*row.meaning) : std::string(texts::noReplyValue);
}

// The range of a value nobody read says nothing.
std::string remarkText(const report::SetTableRow& row) {
    std::string remark;
    if (row.unread) remark = texts::unreadMark;
    // A value of 1200 in a row declared 1 to 1000 gives "範囲外 (1..1000)". The value test matters
    // because inRange says nothing useful of a row without a number.
    if (row.value && !row.unread && !row.inRange) {
        if (!remark.empty()) remark += texts::remarkSeparator;
        remark += std::string(texts::outOfRangeMark) + " (" + std::to_string(row.row->minValue) +
                  ".." + std::to_string(row.row->maxValue) + ")";
    }
    return remark;
}

std::string optionsText(const ParameterReport& report) {
    std::string options;
    for (const model::OptionBit& bit : report.options) {
        // The separator goes in front of each bit but the first, so there is none at the end, and
        // a set without options gives an empty text.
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

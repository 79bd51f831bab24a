#pragma once

#include <functional>
#include <optional>
#include <string>

#include "commands/device_view.h"
#include "commands/document_state.h"
#include "report/set_table.h"
#include "report/parameter_report.h"
#include "tool_state.h"
#include "user_messages.h"

namespace kav::commands {

enum class ReportOutcome { written, cancelled, failed };

// The File menu's "ﾚﾎﾟｰﾄ出力...": the set in the form, printed to a PDF file the user names,
// with the fields the form marks as not read from the device marked in it too. The document
// state is only read: a report is no save.
class ReportCommand {
public:
    // The report's date text.
    using Clock = std::function<std::string()>;
    // The report dialog: the heading the engineer filled in from the one shown, or nullopt
    // when cancelled. Without one the report has the remembered site and engineer.
    using AskHeading =
        std::function<std::optional<report::ReportHeading>(const report::ReportHeading&)>;

    ReportCommand(ToolState& state, const DocumentState& document, DeviceView& view,
                  UserMessages& messages, report::PdfRenderer render,
                  Clock clock = report::localDateTimeText, AskHeading askHeading = {});

    ReportOutcome run();

private:
    // The dialog, starting from the last heading with the remembered site and engineer; these
    // two are kept in the tool's preferences.
    std::optional<report::ReportHeading> heading();

    ToolState& state_;
    const DocumentState& document_;
    DeviceView& view_;
    UserMessages& messages_;
    report::PdfRenderer render_;
    Clock clock_;
    AskHeading askHeading_;
    report::ReportHeading heading_;  // the last one given in this run
    std::string lastFolder_;  // of the report last written in this run
};

}  // namespace kav::commands

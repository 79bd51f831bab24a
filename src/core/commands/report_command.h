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

    ReportCommand(ToolState& state, const DocumentState& document, DeviceView& view,
                  UserMessages& messages, report::PdfRenderer render,
                  Clock clock = report::localDateTimeText);

    ReportOutcome run();

private:
    ToolState& state_;
    const DocumentState& document_;
    DeviceView& view_;
    UserMessages& messages_;
    report::PdfRenderer render_;
    Clock clock_;
    std::string lastFolder_;  // of the report last written in this run
};

}  // namespace kav::commands

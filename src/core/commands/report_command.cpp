/*
 * Turns the set in the form into a PDF report and writes it to a file the user chooses. The run
 * collects the form into the store, settles the heading, asks for the file, builds the report from
 * the store and document_, then renders and writes it. Cancelling the heading or the file dialog
 * ends the run before anything is rendered. Rendering, the clock and the heading question are
 * passed in as callables, and the last two may be empty. The heading and the folder last used are
 * kept between runs.
 */
#include "commands/report_command.h"

#include <variant>

#include "commands/app_texts.h"
#include "model/catalogue.h"
#include "model/tool_preferences.h"
#include "model/user_file.h"
#include "report/report_texts.h"

namespace kav::commands {

namespace {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The registers of the marked fields that the model's catalogue binds; an option word is no
// row of the table.
report::RegisterSet registersOf(const std::vector<forms::Field>& fields, model::DeviceModel model) {
    report::RegisterSet registers;
    for (const forms::Field& field : fields) {
        // A field is a variant, and only the alternative that points to a 16-bit member of
        // ParameterValues can match a catalogue row; other kinds are skipped.
        const auto* value = std::get_if<std::int16_t model::ParameterValues::*>(&field);
        if (!value) continue;
        for (const model::ParamEntry& row : model::catalogueFor(model)) {
            // The loop goes on after a match, so a value bound by several rows marks the register
            // of each of them.
            if (!row.isTerminator() && row.value == *value) registers.emplace(row.registerText);
        }
    }
    return registers;
}

}  // namespace

ReportCommand::ReportCommand(ToolState& state, const DocumentState& document, DeviceView& view,
                             UserMessages& messages, report::PdfRenderer render, Clock clock,
                             AskHeading askHeading)
    : state_(state),
      document_(document),
      view_(view),
      messages_(messages),
      render_(std::move(render)),
      clock_(std::move(clock)),
      askHeading_(std::move(askHeading)) {}

// Site and engineer are refilled from the preferences each time, while the rest of heading_ stays
// as last given. Without a question to ask, that heading is used as it is; an empty result means
// the user cancelled.
std::optional<report::ReportHeading> ReportCommand::heading() {
    model::ToolPreferences& kept = state_.preferences;
    heading_.site = kept.reportSite;
    heading_.engineer = kept.reportEngineer;
    if (!askHeading_) return heading_;
    std::optional<report::ReportHeading> given = askHeading_(heading_);
    if (!given) return std::nullopt;
    heading_ = *given;
    // Preferences are written only when one of the two names changed. A failed save is reported
    // but does not stop the report.
    if (given->site != kept.reportSite || given->engineer != kept.reportEngineer) {
        kept.reportSite = given->site;
        kept.reportEngineer = given->engineer;
        const std::string& folder = state_.paths.sharedFolder;
        if (!model::savePreferences(folder, kept)) {
            messages_.showMessage(std::string(texts::preferencesNotSaved),
                                  folder + "/" + std::string(model::preferencesFileName));
        }
    }
    return heading_;
}

ReportOutcome ReportCommand::run() {
    // A field being typed in settles first, as it does when its focus leaves it.
    view_.moveFocusOffFields();
    view_.collectValues();
    const std::optional<report::ReportHeading> heading = this->heading();
    if (!heading) {
        messages_.showMessage(std::string(texts::cancelled));
        return ReportOutcome::cancelled;
    }
    // Reports go where the last one went, else beside the document.
    const std::string folder = lastFolder_.empty() ? folderOf(document_.documentPath) : lastFolder_;
    const auto path = messages_.chooseSaveFile(
        FileDialogOptions{std::string(report::texts::fileExtension), document_.documentName,
                          std::string(report::texts::fileFilterName),
                          std::string(report::texts::fileFilterPattern), folder});
    if (!path) {
        messages_.showMessage(std::string(texts::cancelled));
        return ReportOutcome::cancelled;
    }
    // Remembered as soon as a file is chosen, so the next dialog starts there even if this report
    // fails.
    lastFolder_ = folderOf(*path);
    const model::ParameterSet set{state_.currentModel, state_.values, {}};
    report::ParameterReport report = report::makeParameterReport(
        set, document_.documentName, clock_ ? clock_() : std::string(),
        registersOf(document_.unreadFields, state_.currentModel));
    report.source = document_.source;
    report.heading = *heading;
    const std::optional<std::string> pdf = render_(report);
    // When rendering gives nothing, the write is not attempted and an existing file at the path
    // stays as it was. Both failures show the same message with the path.
    if (!pdf || !model::writeFileAtomically(*path, *pdf)) {
        messages_.showMessage(std::string(report::texts::reportFailed), *path);
        return ReportOutcome::failed;
    }
    messages_.showMessage(std::string(report::texts::reportWritten), *path);
    return ReportOutcome::written;
}

}  // namespace kav::commands

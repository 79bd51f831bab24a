#include "cli/report_command.h"

#include "cli/cannot_write.h"
#include "cli/kavctl.h"
#include "cli/set_files.h"
#include "commands/document_state.h"
#include "model/user_file.h"
#include "report/report_texts.h"

namespace kav::cli {

int runReport(const std::string& setPath, const std::string& pdfPath,
              const report::PdfRenderer& render, std::ostream& out, Complaints& complaints) {
    if (!render) {
        complaints.say("this kavctl was built without Qt and cannot draw PDF files");
        return exitUsage;
    }
    const std::optional<model::ParameterSet> set = loadSetFile(setPath, complaints);
    if (!set) return exitUsage;
    if (!model::canWriteFileAtomically(pdfPath)) {
        complaints.say(cannotWriteText(pdfPath));
        return exitUsage;
    }
    // Named as the tool's title bar names the file once opened.
    const std::optional<std::string> pdf = render(report::makeParameterReport(
        *set, commands::documentNameFor(setPath), report::localDateTimeText()));
    if (!pdf || !model::writeFileAtomically(pdfPath, *pdf)) {
        complaints.say(pdfPath + ": " + std::string(report::texts::reportFailed));
        return exitUsage;
    }
    out << report::texts::reportWritten << '\n';
    return exitSuccess;
}

}  // namespace kav::cli

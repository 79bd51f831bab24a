/*
 * Draws the set of one file as a PDF and writes it to the path given. runReport goes through
 * renderer, set, target, drawing and writing in that order, and the first step that fails says why
 * through `complaints` and returns exitUsage.
 */
#include "cli/report_command.h"

#include <filesystem>

#include "cli/cannot_write.h"
#include "cli/kavctl.h"
#include "cli/set_files.h"
#include "commands/document_state.h"
#include "model/user_file.h"
#include "report/report_texts.h"

namespace kav::cli {

namespace {

// The path as a reader of the report finds the file again, from any folder.
std::string absolutePath(const std::string& path) {
    // Resolves "." and ".." in the text alone: "../a.kav" from /home/x becomes /home/a.kav. If the
    // absolute path cannot be had, the path stays as given.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

}  // namespace

int runReport(const std::string& setPath, const std::string& pdfPath,
              const report::ReportHeading& heading, const report::PdfRenderer& render,
              std::ostream& out, Complaints& complaints) {
    if (!render) {
        complaints.say("this kavctl was built without Qt and cannot draw PDF files");
        return exitUsage;
    }
    const std::optional<model::ParameterSet> set = loadSetFile(setPath, complaints);
    if (!set) return exitUsage;
    // Asked before drawing, so an unwritable target is reported with its own message and no report
    // is made in vain.
    if (!model::canWriteFileAtomically(pdfPath)) {
        complaints.say(cannotWriteText(pdfPath));
        return exitUsage;
    }
    // Named as the tool's title bar names the file once opened.
    report::ParameterReport report = report::makeParameterReport(
        *set, commands::documentNameFor(setPath), report::localDateTimeText());
    report.source = report::openedFromFile(absolutePath(setPath));
    report.heading = heading;
    const std::optional<std::string> pdf = render(report);
    // Without a PDF the write is not attempted, so a failed drawing leaves an existing file at
    // `pdfPath` as it was.
    if (!pdf || !model::writeFileAtomically(pdfPath, *pdf)) {
        complaints.say(pdfPath + ": " + std::string(report::texts::reportFailed));
        return exitUsage;
    }
    out << report::texts::reportWritten << '\n';
    return exitSuccess;
}

}  // namespace kav::cli

/*
 * Loads parameter files and runs show and diff on them. Both commands go through loadSetFile,
 * which turns the failure text of readParameterSet into a complaint naming the path, and both
 * leave the layout to the set report functions.
 */
#include "cli/set_files.h"

#include "cli/kavctl.h"
#include "cli/printable.h"
#include "cli/set_report.h"
#include "model/model_texts.h"
#include "model/parameter_file.h"

namespace kav::cli {

std::optional<model::ParameterSet> readParameterSet(const std::string& path,
                                                    std::string_view& failure) {
    model::ParameterSet set;
    const model::ParameterFileRead file = model::readParameterFile(path, set.values);
    // Assigned on success as well, so callers must judge by the returned optional and not by this
    // text.
    failure = model::parameterFileFailureText(file.outcome);
    // Values already read into set are dropped with it, so no partly filled set gets out.
    if (file.outcome != model::ParameterFileOutcome::success) return std::nullopt;
    set.model = file.model;
    return set;
}

std::optional<model::ParameterSet> loadSetFile(const std::string& path, Complaints& complaints) {
    std::string_view failure;
    std::optional<model::ParameterSet> set = readParameterSet(path, failure);
    if (!set) complaints.say(path + ": " + std::string(failure));
    return set;
}

int runShow(const std::string& path, bool json, std::ostream& out, Complaints& complaints) {
    const std::optional<model::ParameterSet> set = loadSetFile(path, complaints);
    if (!set) return exitUsage;
    if (json) {
        Json document{{"file", path}};
        addSetMembers(document, *set);
        printJson(out, document);
    } else {
        // Only the text form escapes the path; the JSON document is given it unchanged.
        out << "file     " << escapeControls(path) << '\n';
        printSet(out, *set);
    }
    return exitSuccess;
}

int runDiff(const std::string& pathA, const std::string& pathB, bool json, std::ostream& out,
            Complaints& complaints) {
    const std::optional<model::ParameterSet> a = loadSetFile(pathA, complaints);
    // Loaded before either result is tested, so two bad files give two complaints in one run.
    const std::optional<model::ParameterSet> b = loadSetFile(pathB, complaints);
    if (!a || !b) return exitUsage;
    const model::SetComparison comparison = model::compareSets(*a, *b);
    if (json) {
        Json document{{"a", pathA}, {"b", pathB}};
        addComparisonMembers(document, comparison, *a, *b);
        printJson(out, document);
    } else {
        printComparison(out, comparison, *a, *b, escapeControls(pathA), escapeControls(pathB));
    }
    return comparison.equal() ? exitSuccess : exitDiffers;
}

}  // namespace kav::cli

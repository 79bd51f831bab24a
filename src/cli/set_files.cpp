#include "cli/set_files.h"

#include "cli/kavctl.h"
#include "cli/set_report.h"
#include "model/model_texts.h"
#include "model/parameter_file.h"

namespace kav::cli {

std::optional<model::ParameterSet> loadSetFile(const std::string& path, std::ostream& err) {
    model::ParameterSet set;
    const model::ParameterFileRead file = model::readParameterFile(path, set.values);
    switch (file.outcome) {
        case model::ParameterFileOutcome::cannotOpen:
            err << "kavctl: " << path << ": " << model::cannotOpenFileText << '\n';
            return std::nullopt;
        case model::ParameterFileOutcome::invalidData:
            err << "kavctl: " << path << ": " << model::invalidFileDataText << '\n';
            return std::nullopt;
        case model::ParameterFileOutcome::success:
            break;
    }
    set.model = file.model;
    return set;
}

int runShow(const std::string& path, bool json, std::ostream& out, std::ostream& err) {
    const std::optional<model::ParameterSet> set = loadSetFile(path, err);
    if (!set) return exitUsage;
    if (json) {
        JsonWriter w(out);
        w.beginObject().key("file").value(path);
        writeSetMembers(w, *set);
        w.endObject();
    } else {
        out << "file     " << path << '\n';
        printSet(out, *set);
    }
    return exitSuccess;
}

int runDiff(const std::string& pathA, const std::string& pathB, bool json, std::ostream& out,
            std::ostream& err) {
    const std::optional<model::ParameterSet> a = loadSetFile(pathA, err);
    const std::optional<model::ParameterSet> b = loadSetFile(pathB, err);
    if (!a || !b) return exitUsage;
    const model::SetComparison comparison = model::compareSets(*a, *b);
    if (json) {
        JsonWriter w(out);
        w.beginObject().key("a").value(pathA).key("b").value(pathB);
        writeComparisonMembers(w, comparison, *a, *b);
        w.endObject();
    } else {
        printComparison(out, comparison, *a, *b, pathA, pathB);
    }
    return comparison.equal() ? exitSuccess : exitTransferFailed;
}

}  // namespace kav::cli

/*
 * Turns the tool's own choices into text lines and back, and carries that text to and from the
 * shared folder. Loading reads the file up to a byte limit and passes it to the parser, which
 * starts from the defaults and overwrites what a recognised key names. Saving builds the complete
 * text first and then replaces the file, so a line the parser skipped is gone after the next save.
 */
#include "model/tool_preferences.h"

#include "model/shared_folder.h"

namespace kav::model {

namespace {

constexpr std::string_view verifyAfterWriteKey = "VerifyAfterWrite";
constexpr std::string_view reportSiteKey = "ReportSite";
constexpr std::string_view reportEngineerKey = "ReportEngineer";
constexpr std::size_t preferencesReadLimit = 4096;

// A value is one line of the file.
std::string oneLine(std::string_view text) {
    std::string line;
    // A line break left in a value would end it early, and the rest would be read back as a
    // separate line; "A\nB" becomes "A B".
    for (const char c : text) line += c == '\n' || c == '\r' ? ' ' : c;
    return line;
}

std::string_view withoutTrailingCr(std::string_view line) {
    // Left in place, the CR of a CRLF file would turn "1" into "1\r", which the parser does not
    // take as on.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

ToolPreferences parsePreferences(std::string_view text) {
    ToolPreferences preferences;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = withoutTrailingCr(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // The first '=' splits the line, so "ReportSite=A=B" gives the value "A=B".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (key == verifyAfterWriteKey) preferences.verifyAfterWrite = value == "1";
        if (key == reportSiteKey) preferences.reportSite = oneLine(value);
        if (key == reportEngineerKey) preferences.reportEngineer = oneLine(value);
    }
    return preferences;
}

std::string preferencesText(const ToolPreferences& preferences) {
    std::string text = std::string(verifyAfterWriteKey) + "=" +
                       (preferences.verifyAfterWrite ? "1" : "0") + "\n";
    // An empty value needs no line, since parsing starts from empty strings.
    if (!preferences.reportSite.empty()) {
        text += std::string(reportSiteKey) + "=" + oneLine(preferences.reportSite) + "\n";
    }
    if (!preferences.reportEngineer.empty()) {
        text += std::string(reportEngineerKey) + "=" + oneLine(preferences.reportEngineer) + "\n";
    }
    return text;
}

ToolPreferences loadPreferences(const std::string& sharedFolder) {
    const FolderRead read =
        readFileInFolder(sharedFolder, preferencesFileName, preferencesReadLimit);
    if (read.status != FolderReadStatus::ok) return {};
    return parsePreferences(read.bytes);
}

bool savePreferences(const std::string& sharedFolder, const ToolPreferences& preferences) {
    return !sharedFolder.empty() &&
           replaceFileInFolder(sharedFolder, preferencesFileName, preferencesText(preferences));
}

}  // namespace kav::model

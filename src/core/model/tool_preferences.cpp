/*
 * Turns the tool's preferences into "Name=value" text and back, and keeps that text in the shared
 * folder. Loading has no error result: any read status other than ok yields default-constructed
 * preferences, whereas saving reports failure to its caller.
 */
#include "model/tool_preferences.h"

#include "model/shared_folder.h"

namespace kav::model {

namespace {

constexpr std::string_view verifyAfterWriteKey = "VerifyAfterWrite";
constexpr std::size_t preferencesReadLimit = 4096;

std::string_view withoutTrailingCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

ToolPreferences parsePreferences(std::string_view text) {
    ToolPreferences preferences;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = withoutTrailingCr(text.substr(0, end));
        // A last line without a newline must empty the text explicitly: npos + 1 wraps to 0, so
        // substr would return the same text and the loop would never end.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        if (line.substr(0, equals) == verifyAfterWriteKey) {
            // Only an exact "1" turns it on; "1 " or "true" turn it off. If the key is repeated,
            // the last line wins.
            preferences.verifyAfterWrite = line.substr(equals + 1) == "1";
        }
    }
    return preferences;
}

std::string preferencesText(const ToolPreferences& preferences) {
    return std::string(verifyAfterWriteKey) + "=" + (preferences.verifyAfterWrite ? "1" : "0") +
           "\n";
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

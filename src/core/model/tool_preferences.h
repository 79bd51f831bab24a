#pragma once

#include <string>
#include <string_view>

namespace kav::model {

// The tool's own choices that KavTool.ini has no room for: that record keeps its 24 bytes, so
// these live in a small text file of their own beside it, one "Name=value" line each.
struct ToolPreferences {
    bool verifyAfterWrite = false;  // "書込み後に照合"
    // The report dialog's last 設置場所 and 担当者, one line each.
    std::string reportSite;
    std::string reportEngineer;
};

inline constexpr std::string_view preferencesFileName = "KavToolPrefs.ini";

// A missing, unreadable or foreign file gives the defaults; unknown lines are ignored.
ToolPreferences loadPreferences(const std::string& sharedFolder);
// False when the file cannot be written.
bool savePreferences(const std::string& sharedFolder, const ToolPreferences& preferences);

ToolPreferences parsePreferences(std::string_view text);
std::string preferencesText(const ToolPreferences& preferences);

}  // namespace kav::model

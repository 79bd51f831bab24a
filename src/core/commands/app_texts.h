#pragma once

#include <string_view>

#include "model/model_texts.h"

// The fixed texts of the main window and its document commands, as the user sees them.
namespace kav::commands::texts {

inline constexpr std::string_view appTitle = "KAV Setter";
inline constexpr std::string_view untitled = "Untitled";
inline constexpr std::string_view askSaveSuffix = "への変更を保存しますか?";

inline constexpr std::string_view cancelled = "ｷｬﾝｾﾙされました";
inline constexpr std::string_view fileWritten = "ﾌｧｲﾙ書込み完了";
inline constexpr std::string_view saveAsFailed = "CfileException!";
inline constexpr std::string_view saveFailed = "ﾌｧｲﾙ例外発生";
inline constexpr std::string_view fileLoadedKav40 = "KAV40ﾌｧｲﾙ読込み完了";
inline constexpr std::string_view fileLoadedKav30 = "KAV30ﾌｧｲﾙ読込み完了";
inline constexpr std::string_view fileLoadedKav30E = "KAV30Eﾌｧｲﾙ読込み完了";

inline constexpr std::string_view fileExtension = "kav";
inline constexpr std::string_view fileFilterName = "KAV Setter Files(*.kav)";
inline constexpr std::string_view fileFilterPattern = "*.kav";

}  // namespace kav::commands::texts

#pragma once

#include <string_view>

namespace kav::model {

inline constexpr std::string_view pathUnavailableText = "ｼｽﾃﾑｴﾗｰ: file PATH を設定できません";
// Loading and saving word the same failure differently (colon and blank vs. full-width colon).
inline constexpr std::string_view settingsCreateFailedText =
    "ｼｽﾃﾑｴﾗｰ: inifile を新規作成できません";
inline constexpr std::string_view settingsSaveFailedText = "ｼｽﾃﾑｴﾗｰ：inifile を新規作成できません";

// What the tool and kavctl say when a parameter file cannot be taken.
inline constexpr std::string_view cannotOpenFileText = "ﾌｧｲﾙを開けません";
inline constexpr std::string_view invalidFileDataText = "ﾌｧｲﾙﾃﾞｰﾀが不正です";

}  // namespace kav::model

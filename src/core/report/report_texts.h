#pragma once

#include <string_view>

// The fixed texts of the printed parameter report and of the command that writes it.
namespace kav::report::texts {

inline constexpr std::string_view title = "ﾊﾟﾗﾒｰﾀ設定一覧";
inline constexpr std::string_view dateLabel = "作成日時";
inline constexpr std::string_view documentLabel = "ﾌｧｲﾙ名";
inline constexpr std::string_view modelLabel = "機種";
inline constexpr std::string_view optionsLabel = "オプション情報";

inline constexpr std::string_view numberHead = "No.";
inline constexpr std::string_view captionHead = "項目";
inline constexpr std::string_view valueHead = "設定値";
inline constexpr std::string_view unitHead = "単位";
inline constexpr std::string_view meaningHead = "内容";
inline constexpr std::string_view registerHead = "ﾚｼﾞｽﾀ";
inline constexpr std::string_view remarkHead = "備考";

inline constexpr std::string_view unreadMark = "未読出し";
inline constexpr std::string_view unreadNote = " : 装置から読み出されていない値です";
inline constexpr std::string_view outOfRangeMark = "範囲外";
inline constexpr std::string_view noReplyValue = "----";
inline constexpr std::string_view remarkSeparator = "、";
// A side of a comparison where the parameter is not part of the set.
inline constexpr std::string_view notApplicable = "対象外";

inline constexpr std::string_view reportWritten = "ﾚﾎﾟｰﾄ出力完了";
inline constexpr std::string_view reportFailed = "ﾚﾎﾟｰﾄを出力できません";
inline constexpr std::string_view fileExtension = "pdf";
inline constexpr std::string_view fileFilterName = "PDF Files(*.pdf)";
inline constexpr std::string_view fileFilterPattern = "*.pdf";

}  // namespace kav::report::texts

/*
 * Keeps the wording of the report in one place: head labels, column heads, marks, the dialog, and
 * the result messages and file filter. As inline constexpr views of literals they are one object
 * each across the program and need no initialization at run time. The functions that build the
 * report join several of them without adding spaces, so blanks at their ends count. Some are
 * shared with the comparison of two sets.
 */
#pragma once

#include <string_view>

// The fixed texts of the printed parameter report and of the command that writes it.
namespace kav::report::texts {

inline constexpr std::string_view title = "ﾊﾟﾗﾒｰﾀ設定一覧";
inline constexpr std::string_view dateLabel = "作成日時";
inline constexpr std::string_view documentLabel = "ﾌｧｲﾙ名";
// Also the caption of the model row when two sets are compared.
inline constexpr std::string_view modelLabel = "機種";
inline constexpr std::string_view optionsLabel = "オプション情報";
inline constexpr std::string_view sourceLabel = "値の出所";
inline constexpr std::string_view sourceDevice = "機器から読出し";
// The blank at the end parts the text from the path, which headLines appends directly.
inline constexpr std::string_view sourceFile = "ﾌｧｲﾙから読込み: ";
inline constexpr std::string_view portLabel = "ﾎﾟｰﾄ";
inline constexpr std::string_view addressLabel = "機器ｱﾄﾞﾚｽ";
inline constexpr std::string_view lineLabel = "通信設定";
inline constexpr std::string_view readTimeLabel = "読出し日時";
// Follows the model name directly, hence the leading blank.
inline constexpr std::string_view identifiedSuffix = " (機器の応答による)";
inline constexpr std::string_view siteLabel = "設置場所";
inline constexpr std::string_view tagLabel = "機器番号";
inline constexpr std::string_view engineerLabel = "担当者";
inline constexpr std::string_view commentLabel = "コメント";
// The same three words in the same order as in stampField; a change here belongs there too.
inline constexpr std::string_view stampLabels[] = {"担当", "確認", "承認"};
inline constexpr std::string_view bps = " bps";

inline constexpr std::string_view numberHead = "No.";
inline constexpr std::string_view captionHead = "項目";
inline constexpr std::string_view valueHead = "設定値";
inline constexpr std::string_view unitHead = "単位";
inline constexpr std::string_view meaningHead = "内容";
inline constexpr std::string_view registerHead = "ﾚｼﾞｽﾀ";
inline constexpr std::string_view remarkHead = "備考";

// Serves both as a remark in the report and as the cell text of an unread side in a comparison.
inline constexpr std::string_view unreadMark = "未読出し";
// Starts with " : " so that it reads on from a mark set before it; unreadNoteText adds the count
// behind it.
inline constexpr std::string_view unreadNote = " : 機器から読み出されていない値です";
inline constexpr std::string_view outOfRangeMark = "範囲外";
inline constexpr std::string_view noReplyValue = "----";
// Joins options, line settings and remarks alike, so changing it alters each of those texts.
inline constexpr std::string_view remarkSeparator = "、";
// A side of a comparison where the parameter is not part of the set.
inline constexpr std::string_view notApplicable = "対象外";

// The report dialog, which asks for the heading before the file.
inline constexpr std::string_view dialogCaption = "ﾚﾎﾟｰﾄ出力";
// Matches headLines, which skips heading fields with empty text.
inline constexpr std::string_view dialogNote = "空欄の項目はﾚﾎﾟｰﾄに載りません。";
// The letter after & is the access key. S, T, E, M, B, O and C are each used once in this dialog,
// and a new caption needs another letter.
inline constexpr std::string_view siteField = "設置場所(&S)";
inline constexpr std::string_view tagField = "機器番号(&T)";
inline constexpr std::string_view engineerField = "担当者(&E)";
inline constexpr std::string_view commentField = "コメント(&M)";
inline constexpr std::string_view stampField = "押印欄 (担当・確認・承認) を付ける(&B)";
inline constexpr std::string_view dialogOk = "OK(&O)";
inline constexpr std::string_view dialogCancel = "ｷｬﾝｾﾙ(&C)";

inline constexpr std::string_view reportWritten = "ﾚﾎﾟｰﾄ出力完了";
inline constexpr std::string_view reportFailed = "ﾚﾎﾟｰﾄを出力できません";
// Without a dot, unlike the pattern below.
inline constexpr std::string_view fileExtension = "pdf";
inline constexpr std::string_view fileFilterName = "PDF Files(*.pdf)";
inline constexpr std::string_view fileFilterPattern = "*.pdf";

}  // namespace kav::report::texts

/*
 * Holds user-visible strings as compile-time string views, some of them whole messages and others
 * pieces that callers join with a count, a name or a path. The spaces and colons at the edges of
 * the pieces are part of the joined result, so changing them changes the sentence the user sees.
 */
#pragma once

#include <string_view>

#include "model/model_texts.h"

// The fixed texts of the main window and its document commands, as the user sees them.
namespace kav::commands::texts {

inline constexpr std::string_view appTitle = "KAV Setter";
inline constexpr std::string_view untitled = "Untitled";
// Follows the document's name directly, with no separator added by askSaveChanges.
inline constexpr std::string_view askSaveSuffix = "への変更を保存しますか?";

inline constexpr std::string_view cancelled = "ｷｬﾝｾﾙされました";
inline constexpr std::string_view fileWritten = "ﾌｧｲﾙ書込み完了";
// Save As shows this and Save shows saveFailed, both for the same failed write.
inline constexpr std::string_view saveAsFailed = "CfileException!";
inline constexpr std::string_view saveFailed = "ﾌｧｲﾙ例外発生";
inline constexpr std::string_view fileLoadedKav40 = "KAV40ﾌｧｲﾙ読込み完了";
inline constexpr std::string_view fileLoadedKav30 = "KAV30ﾌｧｲﾙ読込み完了";
inline constexpr std::string_view fileLoadedKav30E = "KAV30Eﾌｧｲﾙ読込み完了";

// The bare extension, without the dot that the filter pattern has; the two must name the same
// extension.
inline constexpr std::string_view fileExtension = "kav";
inline constexpr std::string_view fileFilterName = "KAV Setter Files(*.kav)";
inline constexpr std::string_view fileFilterPattern = "*.kav";

// Comparing the form with the regulator or a file, and the check that follows a write.
inline constexpr std::string_view compareWithDeviceTitle = "機器と照合";
inline constexpr std::string_view compareWithFileTitle = "ファイルと比較";
inline constexpr std::string_view verifyAfterWriteTitle = "書込み後に照合";
inline constexpr std::string_view setsEqual = "一致しました";
// Starts with a space because it follows a number: a count of 2 gives "2 個のﾊﾟﾗﾒｰﾀが異なります".
inline constexpr std::string_view differingSuffix = " 個のﾊﾟﾗﾒｰﾀが異なります";
inline constexpr std::string_view deviceSource = "接続機器: ";
inline constexpr std::string_view fileSource = "ファイル: ";
inline constexpr std::string_view formValueHead = "画面の値";
inline constexpr std::string_view deviceValueHead = "機器の値";
inline constexpr std::string_view fileValueHead = "ファイルの値";
inline constexpr std::string_view differsFromDevice = "機器と異なる";
inline constexpr std::string_view differsFromFile = "ファイルと異なる";
inline constexpr std::string_view adoptDeviceValues = "機器の値を取込む(&A)";
inline constexpr std::string_view adoptFileValues = "ファイルの値を取込む(&A)";
inline constexpr std::string_view closeComparison = "閉じる(&C)";
inline constexpr std::string_view verifiedEqual = "書込み後の照合: 一致しました";
// Follows a count as well, and verifyFailureDetail then adds ": " and the parameter names.
inline constexpr std::string_view verifyDifferedSuffix =
    " 個のﾊﾟﾗﾒｰﾀが書込み後の照合で一致しません";
inline constexpr std::string_view verifyUnread = "書込み後の照合で機器を読み出せませんでした";
inline constexpr std::string_view preferencesNotSaved = "設定を保存できません";

}  // namespace kav::commands::texts

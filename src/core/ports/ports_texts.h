#pragma once

// Fixed texts of the port assignment and line search windows, UTF-8, as the user sees them.
namespace kav::ports::texts {

inline constexpr const char* assignCaption = "ポート割当";
inline constexpr const char* assignColumnPort = "ﾎﾟｰﾄ";
inline constexpr const char* assignColumnNow = "現在の接続先";
inline constexpr const char* assignColumnState = "状態";
inline constexpr const char* assignColumnChoice = "割当";
inline constexpr const char* noDevice = "(なし)";
inline constexpr const char* keepLink = "現在のﾘﾝｸ";
inline constexpr const char* assignOk = "OK(&O)";
inline constexpr const char* assignCancel = "ｷｬﾝｾﾙ(&C)";
// The network line of the table's current COM number: "COM3 のﾈｯﾄﾜｰｸ接続先(&N):".
inline constexpr const char* networkLabel = " のﾈｯﾄﾜｰｸ接続先(&N):";
inline constexpr const char* networkName = "ﾈｯﾄﾜｰｸ接続先";
inline constexpr const char* networkHint = "rfc2217://ﾎｽﾄ:ﾎﾟｰﾄ または tcp://ﾎｽﾄ:ﾎﾟｰﾄ";
// How a network line shows among the devices of a COM number's list.
inline constexpr const char* networkItem = "ﾈｯﾄﾜｰｸ";
inline constexpr const char* assignNote =
    "ﾃﾞﾊﾞｲｽを抜き差しすると一覧は自動で更新されます。(なし) は /dev/ttyS<n-1> を使います。";

inline constexpr const char* scanCaption = "接続機器の検索";
inline constexpr const char* scanAddressRange = "ｱﾄﾞﾚｽ範囲";
inline constexpr const char* scanStart = "検索開始(&S)";
inline constexpr const char* scanStop = "停止(&S)";
inline constexpr const char* scanUse = "この設定を使う(&U)";
// Said in the main window once "この設定を使う" has put a found regulator's settings in force.
inline constexpr const char* settingsTaken = "通信設定を変更しました";
inline constexpr const char* close = "閉じる(&C)";
inline constexpr const char* scanTrying = "検索中: ";
inline constexpr const char* scanFinished = "検索終了: ";
inline constexpr const char* scanStopped = "検索を停止しました: ";
inline constexpr const char* scanFoundCount = "台見つかりました";
inline constexpr const char* scanNothingChosen = "速度・ﾊﾟﾘﾃｨ・ｽﾄｯﾌﾟﾋﾞｯﾄを1つ以上選んでください。";
// What a screen reader names the scan window's changing parts by; their text is read after it.
inline constexpr const char* scanStatusName = "検索状況";
inline constexpr const char* scanProgressName = "検索の進行";
inline constexpr const char* scanResultsName = "見つかった機器";
inline constexpr const char* columnAddress = "ｱﾄﾞﾚｽ";
inline constexpr const char* columnModel = "機種";
inline constexpr const char* columnOptions = "ｵﾌﾟｼｮﾝ";
// The line settings a regulator answered at besides the first, which the row shows.
inline constexpr const char* columnOtherSettings = "他に応答した設定";
inline constexpr const char* unknownModel = "不明";
inline constexpr const char* scanNoisyLine = "回線にﾉｲｽﾞがあります";
inline constexpr const char* scanLineLost = "回線が切断されました";
inline constexpr const char* scanAbandoned = "検索を中止しました: ";
// A raw TCP line (tcp://): the server's line settings cannot be changed from here.
inline constexpr const char* scanFixedLine =
    "tcp:// の回線設定はｻｰﾊﾞｰ側で固定されています。ｻｰﾊﾞｰの設定のままｱﾄﾞﾚｽだけを検索します。";

}  // namespace kav::ports::texts

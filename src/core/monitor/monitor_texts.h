#pragma once

#include <string_view>

// The fixed texts of the monitor window, its recording and its graph, as the user sees them.
namespace kav::monitor::texts {

inline constexpr std::string_view placeholder = "xxxx";
inline constexpr std::string_view notShown = "----";
inline constexpr std::string_view belowRange = "LLLL";
inline constexpr std::string_view aboveRange = "HHHH";

// The title names the device: "Monitor - KAV40 - V-FB", "Monitor - KAV30", "Monitor - ??".
inline constexpr std::string_view title = "Monitor";
inline constexpr std::string_view titleSeparator = " - ";
inline constexpr std::string_view unknownModel = "??";
inline constexpr std::string_view unknownMode = "UNKNOWN";

// The output lamps' caption on the smaller models (the KAV40's is the row's own), and the output
// row's in tenths of a percent (the unit of every control mode but 0 to 2).
inline constexpr std::string_view outputLampsSmallModels = "AL 出力";
inline constexpr std::string_view outputInTenthPercent = "出力 ( × 0.1% )";

inline constexpr std::string_view startButton = "モニタ開始";
inline constexpr std::string_view stopButton = "モニタ終了";

inline constexpr std::string_view noResponse = "応答なし";
inline constexpr std::string_view lineLost = "回線が切断されました";
inline constexpr std::string_view recordingCompleted = "データ記録完了";
inline constexpr std::string_view recordFileFailed = "ログファイルを作成できません";
inline constexpr std::string_view recordHeader = "Time, Input, Output";

}  // namespace kav::monitor::texts

#pragma once

#include <string_view>

// The fixed texts of the monitor window, its recording and its graph, as the user sees them.
namespace kav::monitor::texts {

inline constexpr std::string_view placeholder = "xxxx";
inline constexpr std::string_view notShown = "----";
inline constexpr std::string_view belowRange = "LLLL";
inline constexpr std::string_view aboveRange = "HHHH";

inline constexpr std::string_view title = "Monitor";
inline constexpr std::string_view titleUnknownModel = "Monitor - ??";
inline constexpr std::string_view titleKav30 = "Monitor - KAV30";
inline constexpr std::string_view titleKav30E = "Monitor - KAV30E";
inline constexpr std::string_view titleKav40Prefix = "Monitor - KAV40 - ";
inline constexpr std::string_view unknownMode = "UNKNOWN";

inline constexpr std::string_view outputLampsKav40 = "AL/DO 出力";
inline constexpr std::string_view outputLampsSmallModels = "AL 出力";
inline constexpr std::string_view outputInTenthPercent = "出力 ( × 0.1% )";

inline constexpr std::string_view startButton = "モニタ開始";
inline constexpr std::string_view stopButton = "モニタ終了";

inline constexpr std::string_view noResponse = "応答なし";
inline constexpr std::string_view recordingCompleted = "データ記録完了";
inline constexpr std::string_view recordFileFailed = "ログファイルを作成できません";
inline constexpr std::string_view recordHeader = "Time, Input, Output";

}  // namespace kav::monitor::texts

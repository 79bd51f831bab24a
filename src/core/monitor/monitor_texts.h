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

// The captions of the rows and lamps, as the window shows them (the output row's follows the
// control mode; the output lamps' the model).
inline constexpr std::string_view loadVoltageLabel = "負荷電圧 ( V )";
inline constexpr std::string_view loadCurrentLabel = "負荷電流 ( × 0.1A )";
inline constexpr std::string_view loadPowerLabel = "負荷電力 ( × 0.01VA )";
inline constexpr std::string_view controlInputLabel = "制御入力 ( × 0.1% )";
inline constexpr std::string_view vr1Label = "VR1 操作量 ( × 0.1% )";
inline constexpr std::string_view vr2Label = "VR2 操作量 ( × 0.1% )";
inline constexpr std::string_view vr3Label = "VR3 操作量 ( × 0.1% )";
inline constexpr std::string_view inputLampsLabel = "DＩ 入力";
inline constexpr std::string_view analogInputLabel = "ｱﾅﾛｸﾞ入力 ( × 0.1% )";
inline constexpr std::string_view analogOutputLabel = "ｱﾅﾛｸﾞ出力 ( × 0.1% )";
inline constexpr std::string_view lampCaptions[] = {"AL1", "AL2", "DO1", "DO2",
                                                    "DI1", "DI2", "DI3"};

inline constexpr std::string_view startButton = "モニタ開始";
inline constexpr std::string_view stopButton = "モニタ終了";

inline constexpr std::string_view noResponse = "応答なし";
inline constexpr std::string_view lineLost = "回線が切断されました";
inline constexpr std::string_view recordingCompleted = "データ記録完了";
inline constexpr std::string_view recordFileFailed = "ログファイルを作成できません";
inline constexpr std::string_view recordHeader = "Time, Input, Output";

}  // namespace kav::monitor::texts

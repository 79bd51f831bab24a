#pragma once

#include <array>
#include <string_view>

// Dialogs 111 (the monitor) and 113 (the trend graph): their control numbers and texts.
namespace kav::gui::monitor::ids {

inline constexpr int dialog = 111;
inline constexpr int unnumbered = -1;

inline constexpr int startStop = 1279;
inline constexpr int graphButton = 1378;
inline constexpr int closeButton = 1351;
inline constexpr int recordCheck = 1281;
inline constexpr int progressBar = 1299;
inline constexpr int statusText = 1300;
inline constexpr int hiddenOk = 1350;
inline constexpr int hiddenControlMode = 1308;

// Value controls and row markers of the twelve monitor rows, in table order.
inline constexpr std::array<int, 12> valueControls{1271, 1272, 1273, 1274, 1275, 1276,
                                                   1277, 1278, 1282, 1283, 1284, 1285};
inline constexpr std::array<int, 12> rowMarkers{1366, 1367, 1368, 1369, 1370, 1371,
                                                1372, 1373, 1374, 1375, 1376, 1377};
// The layout's texts of the value controls, which also name the rows for assistive tools.
inline constexpr std::array<std::string_view, 12> rowNames{"OUT", "VOL", "CUR", "POW", "INP", "VR1",
                                                           "VR2", "VR3", "AL",  "DI",  "AI",  "AO"};

inline constexpr int outputLabel = 1398;
inline constexpr int loadVoltageLabel = 1352;
inline constexpr int loadPowerLabel = 1353;
inline constexpr int outputLampsLabel = 1407;
inline constexpr int inputLampsLabel = 1354;
inline constexpr int inputLampsBox = 1397;
inline constexpr int analogInputLabel = 1355;
inline constexpr int analogOutputLabel = 1356;

// Lamps AL1, AL2, DO1, DO2, DI1, DI2, DI3 (as the monitor table lists them) and the captions
// above them.
inline constexpr std::array<int, 7> lamps{1359, 1360, 1361, 1362, 1363, 1364, 1365};
inline constexpr std::array<int, 7> lampCaptions{unnumbered, 1406, 1324, 1325, 1321, 1322, 1323};

inline constexpr int width = 630;
inline constexpr int height = 280;
inline constexpr int tickMs = 200;
inline constexpr int waitBeforeTimerMs = 100;
inline constexpr int waitAfterStopMs = 200;

// The bitmaps of the three lamp image lists.
inline constexpr int outputLampBitmap = 167;
inline constexpr int inputLampBitmap = 168;
inline constexpr int markerBitmap = 169;

}  // namespace kav::gui::monitor::ids

namespace kav::gui::monitor::graphIds {

inline constexpr int dialog = 113;
inline constexpr int plotArea = 1379;
inline constexpr int inputLegend = 1399;
inline constexpr int outputLegend = 1398;
inline constexpr int ok = 1;
inline constexpr int firstTickMs = 1000;
inline constexpr int tickMs = 100;

}  // namespace kav::gui::monitor::graphIds

namespace kav::gui::monitor::texts {

inline constexpr std::string_view graphButton = "グラフ表示";
inline constexpr std::string_view closeButton = "閉じる";
inline constexpr std::string_view recordCheck = "データ記録 [ 制御入力／制御出力 ]";
inline constexpr std::string_view statusInLayout = "m_logsts";
inline constexpr std::string_view controlModeInLayout = "CNTL_MOD";
inline constexpr std::string_view ok = "OK";

inline constexpr std::string_view lampOn = "on";
inline constexpr std::string_view lampOff = "off";

inline constexpr std::string_view graphCaption = "グラフ表示";
inline constexpr std::string_view scaleTop = "100.0%";
inline constexpr std::string_view scaleMiddle = "50.0%";
inline constexpr std::string_view scaleBottom = "0.0%";
inline constexpr std::string_view inputLegend = "<制御入力>";
inline constexpr std::string_view outputLegend = "<制御出力>";

}  // namespace kav::gui::monitor::texts

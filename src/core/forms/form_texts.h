#pragma once

// Fixed texts of the parameter form, UTF-8, exactly as the user sees them.
namespace kav::forms::texts {

inline constexpr const char* keyLock = "ｷｰﾛｯｸ";
inline constexpr const char* off = "OFF";
inline constexpr const char* on = "ON";

inline constexpr const char* alarmAssignment = "警報割付";
inline constexpr const char* fuseBlown = "ﾋｭｰｽﾞ溶断";
inline constexpr const char* powerFault = "電源異常";
inline constexpr const char* currentFault = "電流異常";
inline constexpr const char* hardwareFault = "H/W 異常";
inline constexpr const char* temperatureFault = "温度異常";
inline constexpr const char* heaterBreak = "ﾋｰﾀ断線";
inline constexpr const char* al1 = "AL1";
inline constexpr const char* al2 = "AL2";
inline constexpr const char* non = "non";
inline constexpr const char* heaterBreakCurrent = "ﾋｰﾀ断線警報電流";
inline constexpr const char* percentUnit = "( % )";

inline constexpr const char* gradientLower = "勾配下限";
inline constexpr const char* numeric = "数値";
inline constexpr const char* tenthPercent = "( × 0.1% )";
inline constexpr const char* tenthSecond = "( × 0.1sec )";
inline constexpr const char* vr1 = "VR1";
inline constexpr const char* vr2 = "VR2";
inline constexpr const char* vr3 = "VR3";
inline constexpr const char* gradientUpperSelect = "勾配上限選択";
inline constexpr const char* settingOnly = "勾配上限設定のみ";
inline constexpr const char* settingTimesVr1 = "(勾配上限設定×VR1)";
inline constexpr const char* settingTimesVr2 = "(勾配上限設定×VR2)";
inline constexpr const char* gradientUpperSetting = "勾配上限設定";

inline constexpr const char* slowUpDown = "ｽﾛｰｱｯﾌﾟ/ｽﾛｰﾀﾞｳﾝ";
inline constexpr const char* slowUp = "ｽﾛｰｱｯﾌﾟ";
inline constexpr const char* slowDown = "ｽﾛｰﾀﾞｳﾝ";
inline constexpr const char* rateLimit = "変化率制限";
inline constexpr const char* colon = "：";

inline constexpr const char* currentLimiter = "電流ﾘﾐｯﾀ ( % )";

inline constexpr const char* do1 = "DO-1";
inline constexpr const char* do2 = "DO-2";
inline constexpr const char* sty = "STY";
inline constexpr const char* exe = "EXE";
inline constexpr const char* hb = "HB";
inline constexpr const char* di1 = "DI-1";
inline constexpr const char* di2 = "DI-2";
inline constexpr const char* di3 = "DI-3";
inline constexpr const char* pos = "POS";
inline constexpr const char* inv = "INV";
inline constexpr const char* manualOperation = "ﾏﾆｭｱﾙ動作";
inline constexpr const char* exeSetting = "EXE設定";
inline constexpr const char* startupLimit = "起動時制限";

inline constexpr const char* startupLimiter = "起動時リミッタ";
inline constexpr const char* outputLimiter = "出力リミッタ";
inline constexpr const char* limiterTime = "リミッタ時間";

inline constexpr const char* analogInput = "ｱﾅﾛｸﾞ入力";
inline constexpr const char* nonUpper = "NON";
inline constexpr const char* gain = "GAIN";
inline constexpr const char* analogOutput = "ｱﾅﾛｸﾞ出力";
inline constexpr const char* outp = "OUTP";
inline constexpr const char* inpt = "INPT";
inline constexpr const char* analogOutputScaling = "ｱﾅﾛｸﾞ出力ｽｹｰﾘﾝｸﾞ ( × 0.1% )";
inline constexpr const char* controlInputScaling = "制御入力ｽｹｰﾘﾝｸﾞ ( × 0.1% )";
inline constexpr const char* lowerValue = "下限値";
inline constexpr const char* upperValue = "上限値";

inline constexpr const char* controlInput = "制御入力";
inline constexpr const char* current = "電流";
inline constexpr const char* voltage = "電圧";
inline constexpr const char* range4to20mA = "4-20mA";
inline constexpr const char* linear = "ﾘﾆｱ";
inline constexpr const char* range0to20mA = "0-20mA";
inline constexpr const char* range0to1V = "0-1V";
inline constexpr const char* range1to5V = "1-5V";
inline constexpr const char* range0to10V = "0-10V";
inline constexpr const char* potentiometer = "ﾎﾟﾃﾝｼｮ";
inline constexpr const char* contact = "接点";
inline constexpr const char* voltagePulse = "電圧ﾊﾟﾙｽ";

inline constexpr const char* powerDip = "電源瞬停";
inline constexpr const char* supportFunction = "対応機能";

inline constexpr const char* optionInformation = "オプション情報";
inline constexpr const char* kav30 = "KAV30";
inline constexpr const char* kav30e = "KAV30E";
inline constexpr const char* kav40 = "KAV40";
inline constexpr const char* currentDetection = "出力電流検出機能";
inline constexpr const char* analogAuxInput = "アナログ補助入力";
inline constexpr const char* alarmOutput2 = "警報出力２";
inline constexpr const char* digitalOutput = "ディジタル制御出力";
inline constexpr const char* analogOutputOption = "アナログ出力";

inline constexpr const char* dialogFontFamily = "ＭＳ Ｐゴシック";
inline constexpr const char* dialogFontFamilyLatin = "MS PGothic";
inline constexpr const char* substituteFontFamily = "IPAPGothic";
inline constexpr int dialogFontPointSize = 9;

}  // namespace kav::forms::texts

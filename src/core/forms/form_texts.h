/*
 * Gathers the form's wording as compile-time pointers to constant text, so other code names a
 * label instead of repeating its spelling. Labels that belong to the form alone are written out
 * here, while choice and option names point at the model's own text, which keeps one spelling for
 * both. The inline constexpr definitions may be included in many source files without clashing at
 * link time. Some texts are alternatives for one control, picked per model by the caption table in
 * model_layout_table.cpp.
 */
#pragma once

#include "model/choices.h"
#include "model/options.h"

// Fixed texts of the parameter form, UTF-8, exactly as the user sees them; the names of the
// choices and options are the model's.
namespace kav::forms::texts {

inline constexpr const char* keyLock = "ｷｰﾛｯｸ";
// An alias like this one follows the model: a change of wording there shows here without an edit.
inline constexpr const char* off = model::choices::off;
inline constexpr const char* on = model::choices::on;

inline constexpr const char* alarmAssignment = "警報割付";
inline constexpr const char* fuseBlown = "ﾋｭｰｽﾞ溶断";
inline constexpr const char* powerFault = "電源異常";
inline constexpr const char* currentFault = "電流異常";
inline constexpr const char* hardwareFault = "H/W 異常";
inline constexpr const char* temperatureFault = "温度異常";
inline constexpr const char* heaterBreak = "ﾋｰﾀ断線";
inline constexpr const char* al1 = model::choices::al1;
inline constexpr const char* al2 = model::choices::al2;
inline constexpr const char* non = model::choices::non;
inline constexpr const char* heaterBreakCurrent = "ﾋｰﾀ断線警報電流";
inline constexpr const char* percentUnit = "( % )";

inline constexpr const char* gradientLower = "勾配下限";
inline constexpr const char* numeric = "数値";
// A field with this unit counts in tenths of a percent, so 1000 stands for 100.0 %.
inline constexpr const char* tenthPercent = "( × 0.1% )";
inline constexpr const char* tenthSecond = "( × 0.1sec )";
inline constexpr const char* vr1 = model::choices::vr1;
inline constexpr const char* vr2 = model::choices::vr2;
inline constexpr const char* vr3 = model::choices::vr3;
inline constexpr const char* gradientUpperSelect = "勾配上限選択";
inline constexpr const char* settingOnly = model::choices::settingOnly;
// This text and the next quote the caption gradientUpperSetting in full, so rewording that caption
// means rewording all three.
inline constexpr const char* settingTimesVr1 = "(勾配上限設定×VR1)";
inline constexpr const char* settingTimesVr2 = "(勾配上限設定×VR2)";
inline constexpr const char* gradientUpperSetting = "勾配上限設定";

inline constexpr const char* slowUpDown = "ｽﾛｰｱｯﾌﾟ/ｽﾛｰﾀﾞｳﾝ";
inline constexpr const char* slowUp = "ｽﾛｰｱｯﾌﾟ";
inline constexpr const char* slowDown = "ｽﾛｰﾀﾞｳﾝ";
// On the KAV30 the caption table uses this text in place of both slowUpDown and slowUp.
inline constexpr const char* rateLimit = "変化率制限";
inline constexpr const char* colon = "：";

inline constexpr const char* currentLimiter = "電流ﾘﾐｯﾀ ( % )";

inline constexpr const char* do1 = "DO-1";
inline constexpr const char* do2 = "DO-2";
inline constexpr const char* sty = model::choices::sty;
inline constexpr const char* exe = model::choices::exe;
inline constexpr const char* hb = model::choices::hb;
inline constexpr const char* di1 = "DI-1";
inline constexpr const char* di2 = "DI-2";
inline constexpr const char* di3 = "DI-3";
inline constexpr const char* pos = model::choices::pos;
inline constexpr const char* inv = model::choices::inv;
inline constexpr const char* manualOperation = "ﾏﾆｭｱﾙ動作";
inline constexpr const char* exeSetting = "EXE設定";
inline constexpr const char* startupLimit = "起動時制限";

// These texts spell リミッタ in full-width katakana while currentLimiter has half-width ﾘﾐｯﾀ, so a
// search for one form misses the other.
inline constexpr const char* startupLimiter = "起動時リミッタ";
inline constexpr const char* outputLimiter = "出力リミッタ";
inline constexpr const char* limiterTime = "リミッタ時間";

inline constexpr const char* analogInput = "ｱﾅﾛｸﾞ入力";
inline constexpr const char* nonUpper = model::choices::nonUpper;
inline constexpr const char* gain = model::choices::gain;
inline constexpr const char* analogOutput = "ｱﾅﾛｸﾞ出力";
inline constexpr const char* outp = model::choices::outp;
inline constexpr const char* inpt = model::choices::inpt;
inline constexpr const char* analogOutputScaling = "ｱﾅﾛｸﾞ出力ｽｹｰﾘﾝｸﾞ ( × 0.1% )";
inline constexpr const char* controlInputScaling = "制御入力ｽｹｰﾘﾝｸﾞ ( × 0.1% )";
inline constexpr const char* lowerValue = "下限値";
inline constexpr const char* upperValue = "上限値";

inline constexpr const char* controlInput = "制御入力";
inline constexpr const char* current = "電流";
inline constexpr const char* voltage = "電圧";
inline constexpr const char* range4to20mA = model::choices::range4to20mA;
// Caption of the 4 to 20 mA radio on models other than the KAV40.
inline constexpr const char* linear = "ﾘﾆｱ";
inline constexpr const char* range0to20mA = model::choices::range0to20mA;
inline constexpr const char* range0to1V = model::choices::range0to1V;
inline constexpr const char* range1to5V = model::choices::range1to5V;
inline constexpr const char* range0to10V = model::choices::range0to10V;
inline constexpr const char* potentiometer = model::choices::potentiometer;
inline constexpr const char* contact = model::choices::contact;
inline constexpr const char* voltagePulse = model::choices::voltagePulse;

inline constexpr const char* powerDip = "電源瞬停";
inline constexpr const char* supportFunction = "対応機能";

inline constexpr const char* optionInformation = "オプション情報";
inline constexpr const char* kav30 = "KAV30";
inline constexpr const char* kav30e = "KAV30E";
inline constexpr const char* kav40 = "KAV40";
// Only the pointer is kept and the length is lost, so this name and the four below must end in a
// null character for code that reads them as C strings.
inline constexpr const char* currentDetection = model::options::currentDetectionName.data();
inline constexpr const char* analogAuxInput = model::options::analogAuxInputName.data();
inline constexpr const char* alarmOutput2 = model::options::alarmOutput2Name.data();
inline constexpr const char* digitalOutput = model::options::digitalOutputName.data();
inline constexpr const char* analogOutputOption = model::options::analogOutputName.data();

// The full-width letters belong to the family's Japanese name and must not be folded to plain
// ones; the next constant is the same Windows family under its English name.
inline constexpr const char* dialogFontFamily = "ＭＳ Ｐゴシック";
inline constexpr const char* dialogFontFamilyLatin = "MS PGothic";
inline constexpr const char* substituteFontFamily = "IPAPGothic";
// In points, not pixels: at 96 dots per inch this is 12 pixels.
inline constexpr int dialogFontPointSize = 9;

}  // namespace kav::forms::texts

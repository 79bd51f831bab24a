/*
 * Gives the controls of one dialog their numeric names, so that the value mapping, the control
 * template and the tab order all address the same control. FormControls takes a plain int id in
 * its calls, so two controls sharing a number could not be told apart. The constants are constexpr
 * because the template and tab order tables are built from them at compile time, and inline so
 * that the header can be included in several source files. The numbers follow no usable sequence,
 * so code has to go by the name.
 */
#pragma once

// Control ids of the parameter form (dialog 107). Rules, layouts and tests name controls by these.
namespace kav::forms::ids {

// Key lock
inline constexpr int keyLockOff = 1303;
// Checked for a stored 1; any other stored value checks the off radio.
inline constexpr int keyLockOn = 1304;

// Alarm assignment: group box, then AL1 / AL2 / non radios
inline constexpr int fuseBlownGroup = 1319;
// The radios of a group are not numbered consecutively, so none can be reached by an offset from
// the first: fuseBlownAl1 + 2 would be 1177, which is powerFaultAl1, while the third radio here is
// 1186.
inline constexpr int fuseBlownAl1 = 1175;
inline constexpr int fuseBlownAl2 = 1176;
inline constexpr int fuseBlownNon = 1186;
inline constexpr int powerFaultGroup = 1391;
inline constexpr int powerFaultAl1 = 1177;
inline constexpr int powerFaultAl2 = 1181;
inline constexpr int powerFaultNon = 1193;
inline constexpr int currentFaultGroup = 1392;
inline constexpr int currentFaultAl1 = 1207;
inline constexpr int currentFaultAl2 = 1208;
inline constexpr int currentFaultNon = 1211;
inline constexpr int hardwareFaultGroup = 1393;
inline constexpr int hardwareFaultAl1 = 1212;
inline constexpr int hardwareFaultAl2 = 1213;
inline constexpr int hardwareFaultNon = 1216;
inline constexpr int temperatureFaultGroup = 1320;
inline constexpr int temperatureFaultAl1 = 1217;
inline constexpr int temperatureFaultAl2 = 1218;
inline constexpr int temperatureFaultNon = 1221;
inline constexpr int heaterBreakGroup = 1394;
inline constexpr int heaterBreakAl1 = 1222;
inline constexpr int heaterBreakAl2 = 1223;
inline constexpr int heaterBreakNon = 1226;
inline constexpr int heaterBreakCurrentLabel = 1395;
// Field and up-down are two controls with separate ids: the number is read and written as text
// through the edit id, while the limits are set through the up-down id.
inline constexpr int heaterBreakCurrentEdit = 1228;
inline constexpr int heaterBreakCurrentUpDown = 1107;
inline constexpr int heaterBreakCurrentUnit = 1396;

// Gradient lower limit
inline constexpr int gradientLowerNumeric = 1188;
// Its number is collected only while gradientLowerNumeric is checked; with a knob radio checked
// the text is ignored.
inline constexpr int gradientLowerEdit = 1187;
inline constexpr int gradientLowerUpDown = 1104;
// Stored as -1, and VR2 as -2, in the same field that otherwise holds the number, so the negative
// codes must stay outside the range offered for the number.
inline constexpr int gradientLowerVr1 = 1189;
inline constexpr int gradientLowerVr2 = 1190;

// Gradient upper limit selection and setting
inline constexpr int gradientUpperSettingOnly = 1196;
// Unlike the lower limit, the knob choice here has a field of its own (0, -1 or -2), so the number
// in gradientUpperEdit is kept whichever radio is checked.
inline constexpr int gradientUpperVr1 = 1197;
inline constexpr int gradientUpperVr2 = 1198;
inline constexpr int gradientUpperEdit = 1194;
inline constexpr int gradientUpperUpDown = 1195;

// Slow-up / slow-down
inline constexpr int slowGroup = 1344;
inline constexpr int slowUpLabel = 1343;
inline constexpr int slowUpEdit = 1231;
inline constexpr int slowUpUpDown = 1106;
inline constexpr int slowDownLabel = 1345;
inline constexpr int slowDownColon = 1346;
inline constexpr int slowDownEdit = 1301;
inline constexpr int slowDownUpDown = 1302;
inline constexpr int slowDownUnit = 1400;

// Current limiter
inline constexpr int currentLimiterGroup = 1389;
inline constexpr int currentLimiterNumeric = 1201;
inline constexpr int currentLimiterEdit = 1199;
inline constexpr int currentLimiterUpDown = 1200;
inline constexpr int currentLimiterVr1 = 1202;
inline constexpr int currentLimiterVr2 = 1203;
// Stored as -3. On the KAV40 it competes with di1Pos and di1Inv for one terminal, so checking
// either side disables the other.
inline constexpr int currentLimiterVr3 = 1204;

// Digital outputs
inline constexpr int do1Group = 1324;
inline constexpr int do1Non = 1262;
inline constexpr int do1Sty = 1263;
inline constexpr int do1Exe = 1264;
inline constexpr int do1Hb = 1265;
inline constexpr int do2Group = 1325;
inline constexpr int do2Non = 1267;
inline constexpr int do2Sty = 1268;
inline constexpr int do2Exe = 1269;
inline constexpr int do2Hb = 1270;

// Digital inputs
inline constexpr int di1Group = 1321;
inline constexpr int di1Non = 1232;
inline constexpr int di1Pos = 1233;
inline constexpr int di1Inv = 1234;
inline constexpr int di1Label = 1347;
inline constexpr int di2Group = 1322;
inline constexpr int di2Non = 1235;
inline constexpr int di2Pos = 1236;
inline constexpr int di2Inv = 1237;
inline constexpr int di2Label = 1348;
inline constexpr int di3Group = 1323;
inline constexpr int di3Non = 1238;
// DI-3 has just these two choices, coded 0 and 1, with no inverted one as on DI-1 and DI-2.
inline constexpr int di3Pos = 1239;
inline constexpr int di3Label = 1349;

// Start-up limiter
inline constexpr int startupGroup = 1328;
inline constexpr int startupLimiterLabel = 1330;
inline constexpr int startupLimiterColon = 1334;
inline constexpr int startupLimiterEdit = 1247;
inline constexpr int startupLimiterUpDown = 1108;
inline constexpr int startupLimiterUnit = 1332;
inline constexpr int startupTimeLabel = 1331;
inline constexpr int startupTimeColon = 1335;
inline constexpr int startupTimeEdit = 1248;
inline constexpr int startupTimeUpDown = 1109;
inline constexpr int startupTimeUnit = 1333;

// Analog input and output
inline constexpr int analogInputGroup = 1326;
inline constexpr int analogInputNon = 1241;
inline constexpr int analogInputGain = 1243;
inline constexpr int analogOutputGroup = 1327;
// Listed by position on the form, where this radio stands above the other one, although its number
// is the higher of the two.
inline constexpr int analogOutputOutp = 1246;
inline constexpr int analogOutputInpt = 1245;

// Scaling
inline constexpr int scalingGroup = 1329;
inline constexpr int scaleLowLabel = 1336;
inline constexpr int scaleLowColon = 1338;
inline constexpr int scaleLowEdit = 1249;
inline constexpr int scaleLowUpDown = 1110;
inline constexpr int scaleHighLabel = 1337;
inline constexpr int scaleHighColon = 1339;
inline constexpr int scaleHighEdit = 1250;
inline constexpr int scaleHighUpDown = 1111;

// Control input: the current/voltage pair, then the eight types in value order
inline constexpr int controlInputGroup = 1403;
// The pair is set from the input type when values are shown and is not read back; the stored value
// comes from the eight types below alone.
inline constexpr int controlInputCurrent = 1341;
inline constexpr int controlInputVoltage = 1342;
// Value 0. Together with value 1 below it counts as a current input; from value 2 on, the voltage
// radio of the pair is checked.
inline constexpr int controlInput4to20mA = 1309;
inline constexpr int controlInput0to20mA = 1310;
inline constexpr int controlInput0to1V = 1311;
inline constexpr int controlInput1to5V = 1312;
inline constexpr int controlInput0to10V = 1313;
inline constexpr int controlInputPotentiometer = 1314;
inline constexpr int controlInputContact = 1315;
// Value 7, the highest that showValues accepts; a further type would need that bound raised as
// well.
inline constexpr int controlInputVoltagePulse = 1316;

// Momentary power interruption
inline constexpr int powerDipGroup = 1404;
inline constexpr int powerDipLabel = 1405;
// Value 0, with 1 for the on radio; showing any other value leaves both unchecked.
inline constexpr int powerDipOff = 1317;
inline constexpr int powerDipOn = 1318;

// Option information
inline constexpr int optionSmallGroup = 1387;
// Backed by a field of its own, not by a bit of the option flags. Its check mark also decides
// whether the current limiter's VR1 and VR2 can be used on models other than the KAV40.
inline constexpr int optionCurrentDetect = 1383;
inline constexpr int optionLargeGroup = 1388;
// This box and the three after it each stand for one bit of optionFlags, paired up in the
// optionBits table of the mapping.
inline constexpr int optionAnalogAuxInput = 1384;
inline constexpr int optionAlarm2 = 1385;
inline constexpr int optionDigitalOutput = 1386;
inline constexpr int optionAnalogOutput = 1390;

// Decorative icons
inline constexpr int iconKeyLock = 155;
// The icon ids match the picture names in the template, here 157 and ":/icons/157.png". The
// template spells out both, so changing one does not change the other.
inline constexpr int iconFuseBlown = 157;
inline constexpr int iconPowerFault = 159;
inline constexpr int iconCurrentFault = 162;
inline constexpr int iconHardwareFault = 158;
inline constexpr int iconTemperatureFault = 160;
inline constexpr int iconHeaterBreak = 161;
inline constexpr int iconCurrentLimiter = 163;
inline constexpr int iconScaling = 164;
inline constexpr int iconStartupLimiter = 165;

}  // namespace kav::forms::ids

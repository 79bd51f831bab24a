#pragma once

#include <array>

// Control ids of the communication settings dialog (dialog 103).
namespace kav::forms::setupIds {

inline constexpr int ok = 1;
inline constexpr int cancel = 2;

inline constexpr int portGroup = 1025;
// "COM01" to "COM12" (or "COM13" to "COM24"), in the order `port` counts them.
inline constexpr std::array<int, 12> portRadios{1026, 1027, 1028, 1029, 1030, 1057,
                                                1058, 1059, 1060, 1061, 1171, 1172};
inline constexpr int plus12 = 1340;

inline constexpr int speed19200 = 1031;
inline constexpr int speed9600 = 1032;

inline constexpr int parityEven = 1036;
inline constexpr int parityNone = 1037;
inline constexpr int parityOdd = 1038;

inline constexpr int stopBits1 = 1039;
inline constexpr int stopBits2 = 1040;

inline constexpr int timeout50 = 1053;
inline constexpr int timeout100 = 1054;
inline constexpr int timeout200 = 1055;

inline constexpr int addressEdit = 1248;
inline constexpr int addressUpDown = 1104;

inline constexpr int sampling10s = 1293;
inline constexpr int sampling1min = 1294;
inline constexpr int sampling5min = 1295;

inline constexpr int duration10min = 1296;
inline constexpr int duration1hour = 1297;
inline constexpr int duration24hour = 1298;

// Hidden: opening always checks the native protocol.
inline constexpr int protocolNative = 1402;
inline constexpr int protocolModbusRtu = 1403;
inline constexpr int protocolModbusAscii = 1404;

}  // namespace kav::forms::setupIds

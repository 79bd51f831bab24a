#pragma once

// Fixed texts of the communication settings dialog, UTF-8, exactly as the user sees them.
namespace kav::forms::setupTexts {

inline constexpr const char* caption = "通信設定";

// The trailing space is part of the text.
inline constexpr const char* port = "ﾎﾟｰﾄ ";
inline constexpr const char* plus12 = "+ 12";
inline constexpr const char* parity = "ﾊﾟﾘﾃｨ";
inline constexpr const char* even = "EVEN";
inline constexpr const char* none = "NON";
inline constexpr const char* odd = "ODD";
inline constexpr const char* timeout = "ﾀｲﾑｱｳﾄ";
// Shown only; the stored timeout is paired with the radio's id, not read from this text.
inline constexpr const char* ms50 = "50 ms";
inline constexpr const char* ms100 = "100 ms";
inline constexpr const char* ms200 = "200 ms";
inline constexpr const char* sampling = "ﾃﾞｰﾀ記録ｻﾝﾌﾟﾘﾝｸﾞ";
inline constexpr const char* sec10 = "10 sec";
inline constexpr const char* min1 = "1 min.";
inline constexpr const char* min5 = "5 min.";
inline constexpr const char* duration = "ﾃﾞｰﾀ記録時間";
inline constexpr const char* min10 = "10 min.";
inline constexpr const char* hour1 = "1 hour";
inline constexpr const char* hour24 = "24 hour";
inline constexpr const char* speed = "速度";
// The digits are a label, so another speed also needs its value and radio paired in the conversion
// tables.
inline constexpr const char* baud19200 = "19200";
inline constexpr const char* baud9600 = "9600";
inline constexpr const char* stopBits = "ｽﾄｯﾌﾟﾋﾞｯﾄ";
inline constexpr const char* one = "1";
inline constexpr const char* two = "2";
inline constexpr const char* address = "機器ｱﾄﾞﾚｽ";
inline constexpr const char* protocol = "スタティック";
inline constexpr const char* native = "MORVANTA";
inline constexpr const char* modbusRtu = "Modbus RTU";
inline constexpr const char* modbusAscii = "Modbus ASCII";
inline constexpr const char* ok = "OK";
inline constexpr const char* cancel = "ｷｬﾝｾﾙ";

// Under the dialog while the checked port leads to a raw TCP line (tcp://), whose speed,
// parity and stop bits are fixed on the server.
inline constexpr const char* fixedLineNote =
    "このﾎﾟｰﾄは tcp:// の回線です。速度・ﾊﾟﾘﾃｨ・ｽﾄｯﾌﾟﾋﾞｯﾄはｻｰﾊﾞｰ側で固定され、"
    "ここではｻｰﾊﾞｰの設定を記録するだけです。";

}  // namespace kav::forms::setupTexts

#pragma once

#include <string>
#include <string_view>

#include "link/net_address.h"
#include "link/port.h"
#include "link/port_location.h"

namespace kav::link {

inline constexpr std::string_view portUnusableText = "ポートが利用できません";
inline constexpr std::string_view portStateFailedText = "SYS ERR: GetCommState failed";
inline constexpr std::string_view portSetupFailedText = "SYS ERR: Port setup failed";

// "ｱﾄﾞﾚｽ 5 に複数の機器が応答している可能性があります": one exchange heard the addressed device
// twice. The second form is the same text in CP932, for the communication log.
std::string severalDevicesText(int address);
std::string severalDevicesLogText(int address);

// The message for a failed open; empty for `opened`.
std::string portOpenMessageText(PortOpenResult result);
// The secondary text under that message: what the tool found and what the user can do. Empty
// when there is nothing to add (opened, or the line parameters failed).
std::string portHelpText(PortOpenResult result, const PortLocation& location);
// Why a network line's URL was refused, in the window's words.
std::string netAddressFaultText(const NetAddressParse& parsed);
// The note the window shows while it connects to a network line's server.
std::string connectingText(const std::string& server);
// What probePort found, in a few words.
std::string_view portPresenceText(PortPresence presence);
// The port radio's tooltip in the settings dialog.
std::string portTooltipText(const PortLocation& location, PortPresence presence);

}  // namespace kav::link

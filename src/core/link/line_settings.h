#pragma once

#include <termios.h>

#include "model/comm_settings.h"

// Internal to the serial layer (and its tests): the termios side of the line settings.
namespace kav::link {

// Raw mode, speed, 7 data bits, parity, stop bits and no flow control on top of what the
// device reported; false when the speed is not one the tool offers (9600, 19200).
bool applyLineSettings(termios& line, const model::CommSettings& settings);

}  // namespace kav::link

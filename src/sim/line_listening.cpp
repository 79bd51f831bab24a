/*
 * Translates termios flags back into a line setting, taking 9600 or 19200 baud only.
 */
#include "sim/line_listening.h"

namespace kav::sim {

std::optional<ports::LineSetting> heardLineSetting(const termios& line) {
    ports::LineSetting heard;
    switch (cfgetispeed(&line)) {
        case B9600:
            heard.baudRate = 9600;
            break;
        case B19200:
            heard.baudRate = 19200;
            break;
        default:
            return std::nullopt;
    }
    // PARODD comes first: a line set to odd may carry PARENB or INPCK too, which the next test
    // would take for even.
    if (line.c_cflag & PARODD) {
        heard.parity = model::ParityCode::odd;
    } else if (line.c_cflag & PARENB || line.c_iflag & INPCK) {
        heard.parity = model::ParityCode::even;
    } else {
        heard.parity = model::ParityCode::none;
    }
    heard.stopBits = (line.c_cflag & CSTOPB) ? 2 : 1;
    return heard;
}

}  // namespace kav::sim

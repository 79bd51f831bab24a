#pragma once

#include <termios.h>

#include <optional>

#include "ports/line_setting.h"

namespace kav::sim {

// The line setting the tool gave the pseudo-terminal, as far as it keeps it: speed, CSTOPB and
// PARODD stay as set, PARENB and CSIZE do not, so "even" is told from "none" by the parity
// checking (INPCK) that goes with it. nullopt for a speed the tool never sets.
std::optional<ports::LineSetting> heardLineSetting(const termios& line);

}  // namespace kav::sim

#pragma once

#include <string>

// Request frames in a communication log: the exchanges a transfer made.
inline int sentFrames(const std::string& log) {
    int n = 0;
    for (std::size_t at = log.find("PC->KAV: "); at != std::string::npos;
         at = log.find("PC->KAV: ", at + 1)) {
        ++n;
    }
    return n;
}

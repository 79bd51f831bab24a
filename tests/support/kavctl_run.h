#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/kavctl.h"

namespace kav::testing {

// kavctl run in-process, as its main() would with these arguments.
struct CtlRun {
    int exitCode;
    std::string out;
    std::string err;
};

inline CtlRun kavctl(const std::vector<std::string>& args, const Wait& wait = sleepFor) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = cli::runKavctl(args, out, err, {}, wait);
    return {code, out.str(), err.str()};
}

}  // namespace kav::testing

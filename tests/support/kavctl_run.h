#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/kavctl.h"
#include "support/scripted_port.h"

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

// The same with the devices behind a scripted port; without a wait of its own, the waits
// between rows pass on the port's clock, so nothing sleeps.
inline CtlRun kavctl(const std::vector<std::string>& args, ScriptedPort& port, Wait wait = {}) {
    if (!wait) wait = port.line.waitOnLine();
    std::ostringstream out;
    std::ostringstream err;
    const int code = cli::runKavctl(args, out, err, port, {}, wait);
    return {code, out.str(), err.str()};
}

}  // namespace kav::testing

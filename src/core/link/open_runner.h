#pragma once

#include <functional>
#include <string>

namespace kav::link {

// How a program waits for a port's open, which over a network line takes up to the connect
// timeout and a confirmation per line setting. This one runs it in the caller's thread, as
// kavctl and the tests do; the window runs it on a worker and stays responsive meanwhile.
class OpenRunner {
public:
    virtual ~OpenRunner() = default;
    // Runs `open` and returns once it has returned. `server` is a network line's HOST:PORT,
    // empty for a local device.
    virtual void run(const std::string& server, const std::function<void()>& open) {
        (void)server;
        open();
    }
};

// The runner that opens in the caller's thread.
inline OpenRunner& inlineOpenRunner() {
    static OpenRunner runner;
    return runner;
}

}  // namespace kav::link

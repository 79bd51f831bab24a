#pragma once

#include <chrono>
#include <functional>

namespace kav {

// Blocks the calling thread for the given time: the waits between rows and between the
// monitor's steps. Injected, so that tests need not wait.
using Wait = std::function<void(std::chrono::milliseconds)>;

// The real wait.
void sleepFor(std::chrono::milliseconds duration);

}  // namespace kav

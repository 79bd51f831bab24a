/*
 * Supplies the real delay by putting the calling thread to sleep.
 */
#include "wait.h"

#include <thread>

namespace kav {

void sleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace kav

// Settings of the ThreadSanitizer run, built into the test executable so that it runs the same
// from ctest and by hand.
#include <cstdlib>

// Qt's libraries are not instrumented: the allocations and copies their own pool threads make
// are ignored, and nothing else. The transfer worker hands over to the UI thread through our
// own mutex and condition variable (src/gui/worker/ui_hand_over.*), which TSan sees, so no
// frame of ours is suppressed.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n";
}

extern "C" const char* __tsan_default_options() {
    return "halt_on_error=1 second_deadlock_stack=1";
}

namespace {
// Qt's own event dispatcher instead of glib's, whose allocator TSan cannot follow; set before
// main creates the application.
const bool withoutGlib = ::setenv("QT_NO_GLIB", "1", 1) == 0;
}  // namespace

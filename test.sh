#!/usr/bin/env bash
# Builds everything and runs the whole test suite twice: a normal build, then the same tests
# under AddressSanitizer (with leak detection) and UndefinedBehaviorSanitizer. Then the
# transfer worker's tests under ThreadSanitizer, and each fuzz target for a short fixed time
# (scripts/fuzz.sh runs them for as long as one likes).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

jobs=$(nproc)
scripts/build.sh build/release
scripts/build.sh build/asan -DKAV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
# Only what the ThreadSanitizer run needs.
cmake -S . -B build/tsan -G Ninja -DKAV_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/tsan --target tsan_tests

status=0
# Every test but the pty and broker sets runs on a scripted port in the line's own time and gets
# one run. The pty set (label pty) talks to the simulator over pseudo-terminals with real reply
# timeouts, the broker set (label broker) to a mosquitto it starts and stops on the loopback: a
# test that a busy machine made miss a bound gets one more run, and fails only when it fails
# again.
run_ctest() {
    local rc=0
    ctest -j "$jobs" -LE 'pty|broker|net' --output-on-failure || rc=1
    ctest -j "$jobs" -L 'pty|broker|net' --repeat until-pass:2 --output-on-failure || rc=1
    return $rc
}
echo "== tests (release build) =="
(cd build/release && export QT_QPA_PLATFORM=offscreen && run_ctest) || status=1
echo "== tests (sanitizer build) =="
(cd build/asan && export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
    UBSAN_OPTIONS=print_stacktrace=1 && run_ctest) || status=1
echo "== tests (thread sanitizer build: transfer worker and progress dialog) =="
(cd build/tsan && QT_QPA_PLATFORM=offscreen ctest -j "$jobs" --output-on-failure) || status=1
echo "== fuzz smoke run (10 s per target) =="
scripts/fuzz.sh 10 || status=1
exit $status

#!/usr/bin/env bash
# Builds everything and runs the whole test suite: a normal build with the GUI, then the core,
# simulator and integration tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

jobs=$(nproc)
scripts/build.sh build/release
scripts/build.sh build/asan -DKAV_SANITIZE=ON -DKAV_BUILD_GUI=OFF -DCMAKE_BUILD_TYPE=Debug

status=0
echo "== tests (release build) =="
(cd build/release && QT_QPA_PLATFORM=offscreen ctest -j "$jobs" --output-on-failure) || status=1
echo "== tests (sanitizer build) =="
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest -j "$jobs" --output-on-failure) || status=1
exit $status

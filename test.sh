#!/usr/bin/env bash
# Builds everything and runs the whole test suite twice: a normal build, then the same tests
# under AddressSanitizer (with leak detection) and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

jobs=$(nproc)
scripts/build.sh build/release
scripts/build.sh build/asan -DKAV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

status=0
echo "== tests (release build) =="
(cd build/release && QT_QPA_PLATFORM=offscreen ctest -j "$jobs" --output-on-failure) || status=1
echo "== tests (sanitizer build) =="
(cd build/asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest -j "$jobs" --output-on-failure) || status=1
exit $status

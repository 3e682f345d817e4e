#!/usr/bin/env bash
# The gate again under AddressSanitizer with UndefinedBehaviorSanitizer, and the threaded sound
# layer and framework under ThreadSanitizer. Run after scripts/test.sh has installed what is needed.
# Tests that run in real time (label `realtime`) stay out: a sanitizer slows the program several
# times over, so they would measure the sanitizer, not the bench.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen TK7BENCH_AUDIO=sim

# Qt and the sound-server libraries are not built with the sanitizers: their own allocations at
# exit are not ours to report, so leak checking stays off; every other finding stops the run.
# GCC's undefined-behaviour set leaves out float-to-integer conversions that overflow (a NaN
# sample made 16-bit, say), so they are asked for by name.
TK7_BUILD_DIR=build-asan TK7_BUILD_TYPE=Debug \
  bash scripts/build.sh -DTK7_SANITIZE=address,undefined,float-cast-overflow -DTK7_BUILD_TESTS=ON \
    -DTK7_WERROR=ON
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j1 -LE realtime -E install_layout)

# The thread-sanitized build only tests the threaded layer, so it makes no manual pages (help2man
# would run its programs under the sanitizer for nothing).
TK7_BUILD_DIR=build-tsan TK7_BUILD_TYPE=Debug \
  bash scripts/build.sh -DTK7_SANITIZE=thread -DTK7_BUILD_TESTS=ON -DTK7_WERROR=ON \
    -DTK7_MANPAGES=OFF
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --output-on-failure -j1 -LE realtime -R '^test_(vcl|winmm|audio|mixer)$')

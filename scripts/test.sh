#!/usr/bin/env bash
# The test command: installs what is missing, builds, and runs the whole suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
bash scripts/build.sh -DTK7_BUILD_TESTS=ON -DTK7_BUILD_BENCH=ON -DTK7_WERROR=ON
export QT_QPA_PLATFORM=offscreen TK7BENCH_AUDIO=sim
cd "${TK7_BUILD_DIR:-build}"
ctest --output-on-failure -j1

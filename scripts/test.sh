#!/usr/bin/env bash
# The test command: installs what is missing, builds, and runs the whole suite headless: first the
# gate, which proves the logic deterministically (manual clock, WAV files, pixels), then once the
# tests that run the sound in real time (ctest label `realtime`), which fail only on what a user
# would notice and report the rest with the machine's load. It ends by finding what the tests
# left running (scripts/leftovers.sh): each such process is named and stopped, and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
bash scripts/build.sh -DTK7_BUILD_TESTS=ON -DTK7_BUILD_BENCH=ON -DTK7_WERROR=ON -DTK7_MANPAGES=ON
export QT_QPA_PLATFORM=offscreen TK7BENCH_AUDIO=sim
leftovers="$PWD/scripts/leftovers.sh"
cd "${TK7_BUILD_DIR:-build}"
# However the suite ends, a failed part included.
trap 'bash "$leftovers" . || exit 1' EXIT
ctest --output-on-failure -j1 -LE realtime
ctest --output-on-failure -j1 -L realtime

#!/usr/bin/env bash
# The run command: installs what is missing, builds, and starts the bench. Without a sound card
# it runs on the virtual card; without a display it writes a screenshot instead of a window.
# Arguments go to the program (tk7bench --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
BUILD_DIR=${TK7_BUILD_DIR:-build}

has_sound() {
  ls /dev/snd/pcmC* >/dev/null 2>&1 && return 0
  command -v pactl >/dev/null && timeout 3 pactl info >/dev/null 2>&1
}
if [ -z "${TK7BENCH_AUDIO:-}" ] && ! has_sound; then
  echo "tk7bench: no sound card or sound server found; using the virtual sound card (TK7BENCH_AUDIO=sim)."
  export TK7BENCH_AUDIO=sim
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shot=${TK7BENCH_SCREENSHOT:-$PWD/tk7bench-screenshot.png}
  echo "tk7bench: no display found; running headless for a few seconds instead."
  QT_QPA_PLATFORM=offscreen "$BUILD_DIR/tools/tk7bench-snapshot" --do wait:3000 --png "$shot"
  echo "tk7bench: screenshot written to $shot"
  exit 0
fi
exec "$BUILD_DIR/tk7bench" "$@"

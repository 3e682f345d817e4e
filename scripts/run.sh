#!/usr/bin/env bash
# The run command: installs what is missing, builds the program and its tools, and starts the
# bench. Without sound it runs on the virtual card; without a display it writes a screenshot
# instead of a window. Arguments go to the program (tk7bench --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
TK7_TARGETS="tk7bench tk7bench-snapshot" bash scripts/build.sh
BUILD_DIR=${TK7_BUILD_DIR:-build}

# Sound works when ALSA's default device opens for playback, whatever is behind it: a card,
# PulseAudio or PipeWire. Opening it and playing nothing tells.
has_sound() {
  timeout 5 aplay -q -D default -t raw -f S16_LE -r 22050 -c 2 /dev/null >/dev/null 2>&1
}
if [ -z "${TK7BENCH_AUDIO:-}" ] && ! has_sound; then
  echo "tk7bench: ALSA's default device does not open for playback; using the virtual sound card (TK7BENCH_AUDIO=sim)."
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

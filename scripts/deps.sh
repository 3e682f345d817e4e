#!/usr/bin/env bash
# Installs the Debian packages tk7bench needs, when any is missing.
#
#   deps.sh run    what building and running the program needs: compiler, CMake, Ninja, Qt 6,
#                  ALSA with its plugins and utilities, and the fonts of the instruments. Never a
#                  sound server: the program uses the desktop's own through ALSA.
#   deps.sh test   that, and what the tests, benchmarks and package checks need, including the
#                  PulseAudio server that the real-audio tests start privately (installing it on
#                  a desktop that runs PipeWire replaces PipeWire's ALSA plugin: meant for a test
#                  machine) and help2man, which makes the manual pages the packages carry.
set -euo pipefail

RUN_PACKAGES=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev libasound2-dev libasound2-plugins alsa-utils libsndfile1-dev libsamplerate0-dev
  libsqlite3-dev  # the experiment files
  qt6-charts-dev qt6-svg-dev libqt6opengl6-dev  # the results chart (Qt Charts' CMake files need OpenGL's)
  qt6-l10n-tools qt6-tools-dev  # lrelease builds the English catalogue, lupdate keeps it in step
  qt6-translations-l10n  # Qt's own texts (file dialogs, standard buttons) in the Czech bench
  fonts-liberation fonts-liberation2 fonts-roboto
)
TEST_PACKAGES=(
  ccache dpkg-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox x11-utils
  pulseaudio pulseaudio-utils
  lintian appstream help2man
  poppler-utils  # pdftotext and pdftoppm read the reports back
)

case "${1:-}" in
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  test) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "tk7bench: installing ${missing[*]}"
SUDO=()
[ "$(id -u)" -eq 0 ] || SUDO=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

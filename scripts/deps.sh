#!/usr/bin/env bash
# Installs the Debian packages tk7bench needs to build, run and test, when any is missing.
set -euo pipefail

PACKAGES=(
  cmake g++ ninja-build pkg-config ccache dpkg-dev
  qt6-base-dev libasound2-dev libsndfile1-dev libsamplerate0-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fonts-liberation2 fonts-roboto
  xvfb xauth
  pulseaudio pulseaudio-utils libasound2-plugins alsa-utils
)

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

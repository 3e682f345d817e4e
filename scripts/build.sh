#!/usr/bin/env bash
# Configures and builds tk7bench into build/ (or $TK7_BUILD_DIR). Extra arguments go to cmake;
# $TK7_TARGETS, when set, names the targets to build instead of all.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${TK7_BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${TK7_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
targets=()
for target in ${TK7_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"

#!/usr/bin/env bash
# What the tests of one build tree left running: names each process, stops it, and fails when
# there was any. Run after the suite (scripts/test.sh does), when no test of that tree runs.
#
#   leftovers.sh BUILD_DIR
#
# A process is the tests' when its executable lies in the build tree (the program, its tools, a
# test program), or when its environment names the tree in TK7BENCH_TEST_TREE, which ctest gives
# every test and everything a test starts inherits: the private PulseAudio servers of
# scripts/pulse-loopback.sh, amixer, Xvfb. Other clones' and build trees' processes, and those a
# user started outside the tests, are left alone, so runs on one machine at once never stop
# each other's.
set -euo pipefail
[[ $# -eq 1 && -d "$1" ]] || {
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
}
# Run from inside a test, this script and its own subshells would look like what it hunts.
[[ -z "${TK7BENCH_TEST_TREE:-}" ]] || {
  echo "$0: run it after the tests, not from one of them" >&2
  exit 2
}
tree="$(cd "$1" && pwd -P)"
# shellcheck disable=SC2001 # sed's & says it more plainly than bash's replacement
tree_pattern="$(sed 's/[][*?\\]/\\&/g' <<<"$tree")/*" # as find's -lname reads it

# The process numbers of the tree's processes, one a line. Two passes over /proc, not a command
# for each process: this runs on a loaded machine.
ours() {
  {
    find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$tree_pattern" 2>/dev/null || true
    grep -lsxzF "TK7BENCH_TEST_TREE=$tree" /proc/[0-9]*/environ || true
  } | cut -d/ -f3 | sort -un
}

# The command line, and for a server of pulse-loopback.sh whether its folder is still there: a
# test program that ended without stopping its server removed the folder on its way out; one
# that was killed left it.
describe() { # pid
  local command folder
  command="$(tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null)" || return 0
  echo "  $1: $command"
  folder="$(sed -n 's|.* -F \(.*\)/loop\.pa .*|\1|p' <<<"$command")"
  if [[ -n "$folder" && ! -d "$folder" ]]; then
    echo "     a private sound server whose folder $folder is gone"
  elif [[ -n "$folder" ]]; then
    echo "     a private sound server whose folder $folder is left"
  fi
}

mapfile -t found < <(ours)
((${#found[@]})) || exit 0

echo "The tests of $tree left these processes running:"
for pid in "${found[@]}"; do describe "$pid"; done
# A process a test paused (SIGSTOP) takes the request once it goes on.
kill -TERM "${found[@]}" 2>/dev/null || true
kill -CONT "${found[@]}" 2>/dev/null || true
for _ in $(seq 50); do
  mapfile -t left < <(ours | grep -xF "$(printf '%s\n' "${found[@]}")" || true)
  ((${#left[@]})) || break
  sleep 0.1
done
if ((${#left[@]})); then kill -KILL "${left[@]}" 2>/dev/null || true; fi
echo "Stopped them. Each test stops what it starts, however it ends: the run fails." >&2
exit 1

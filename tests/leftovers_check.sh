#!/usr/bin/env bash
# scripts/leftovers.sh on a build tree of its own: it passes while nothing of the tree runs; with
# something running it names and stops what is the tree's (a program of the tree, a private
# sound server whose folder is gone, a paused process), fails, and leaves alone another tree's
# process and one that names no tree.
#
#   leftovers_check.sh SOURCE_DIR WORK_DIR
set -euo pipefail
check="$1/scripts/leftovers.sh"
mkdir -p "$2"
tree="$(mktemp -d "$2/tree-XXXXXX")"
tree="$(cd "$tree" && pwd -P)"
started=()
trap 'kill -KILL "${started[@]}" 2>/dev/null || true; rm -rf "$tree"' EXIT

# The check as test.sh runs it: outside any test's environment.
run_check() { env -u TK7BENCH_TEST_TREE bash "$check" "$tree" >"$tree/out" 2>&1; }
alive() { kill -0 "$1" 2>/dev/null && [[ "$(ps -o stat= -p "$1")" != Z* ]]; }
fail() {
  echo "FAIL: $*"
  cat "$tree/out"
  exit 1
}

run_check || fail "a tree with nothing running is not clean"
[[ ! -s "$tree/out" ]] || fail "a clean tree printed something"

mkdir "$tree/tools"
cp "$(command -v sleep)" "$tree/tools/tk7bench-tool"
env -u TK7BENCH_TEST_TREE "$tree/tools/tk7bench-tool" 600 &
program=$!
# A server stand-in, whose command line names a pulse-loopback.sh folder that is gone: tail waits
# for the file to come.
TK7BENCH_TEST_TREE="$tree" tail -n 0 -F "$tree/gone/loop.pa" 2>/dev/null &
server=$!
TK7BENCH_TEST_TREE="$tree" sleep 600 &
paused=$!
TK7BENCH_TEST_TREE="$tree-other" sleep 600 &
other=$!
env -u TK7BENCH_TEST_TREE sleep 600 &
unnamed=$!
started=("$program" "$server" "$paused" "$other" "$unnamed")
sleep 0.5 # each has started its program
kill -STOP "$paused"

if run_check; then fail "leftovers passed"; fi
for pid in "$program" "$server" "$paused"; do
  grep -q "^  $pid: " "$tree/out" || fail "$pid not named"
  ! alive "$pid" || fail "$pid not stopped"
done
grep -q "folder $tree/gone is gone" "$tree/out" || fail "the server's folder not told"
for pid in "$other" "$unnamed"; do
  ! grep -q "^  $pid: " "$tree/out" || fail "$pid named, not ours"
  alive "$pid" || fail "$pid stopped, not ours"
done
run_check || fail "something was left after the check stopped it"
echo "leftovers named and stopped; another tree's and an unnamed process left alone"

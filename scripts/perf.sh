#!/usr/bin/env bash
# Measures what the README's "Performance" section reports, in one run, and writes the table to
# build/perf-report.md (or $TK7_BUILD_DIR):
#   - a steady idle pass against the bare meter kernel (bench_render),
#   - the time to the first drawn meters and resident memory against a bare Qt window
#     (bench_startup),
#   - the processor share of the whole program on the virtual card over 10 s, with power saving
#     and with the designed cycle (bench_power),
#   - 600 s of the whole program with a view command and a range change every second, on the
#     virtual card in real time and on the ALSA loopback of a private PulseAudio server
#     (tk7bench-soak).
#
#   perf.sh           the full run, about 22 minutes
#   perf.sh --short   the same table with 15 s soaks, about 2 minutes (what CI runs)
#
# $TK7_SOAK_SECONDS overrides the soak length. A figure that misses its goal is reported, not
# failed; a measurement that cannot run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
bash scripts/build.sh -DTK7_BUILD_TESTS=ON -DTK7_BUILD_BENCH=ON -DTK7_WERROR=ON
build="${TK7_BUILD_DIR:-build}"
case "${1:-}" in
  "") seconds="${TK7_SOAK_SECONDS:-600}" ;;
  --short) seconds="${TK7_SOAK_SECONDS:-15}" ;;
  *)
    echo "usage: $0 [--short]" >&2
    exit 2
    ;;
esac
report="$build/perf-report.md"
export QT_QPA_PLATFORM=offscreen
work="$(mktemp -d)"
pulse="$work/pulse"  # this run's own sound server
trap 'bash scripts/pulse-loopback.sh stop "$pulse"; rm -rf "$work"' EXIT

# The ratio a RatioReporter printed for one benchmark, after the given heading.
ratio() { # file heading benchmark
  awk -v heading="$2" -v name="$3" \
    'index($0, heading) { on = 1; next } on && $1 == name { print $2; exit }' "$1"
}
# The value of one "name value" line of the soak tool; `line` takes the rest of the line.
figure() { awk -v name="$2" '$1 == name { print $2; exit }' "$1"; }
line() { awk -v name="$2" '$1 == name { $1 = ""; sub(/^ /, ""); print; exit }' "$1"; }

echo "== idle pass against the meter kernel"
TK7BENCH_AUDIO=sim "$build/bench/bench_render" \
  --benchmark_filter='BM_SmoothAndSumKernel|BM_SteadyIdlePass' | tee "$work/render.txt"
echo "== start-up and memory against a bare Qt window"
TK7BENCH_AUDIO=sim "$build/bench/bench_startup" | tee "$work/startup.txt"
echo "== processor share, designed cycle and power saving"
TK7BENCH_AUDIO=sim "$build/bench/bench_power" | tee "$work/power.txt"

soak() { # name
  echo "== $seconds s soak on the $1"
  # The soak's exit status says whether a user would have noticed anything; the table shows
  # the figures either way.
  "$build/tools/tk7bench-soak" "$seconds" | tee "$work/soak-$1.txt" || true
  [[ -n "$(figure "$work/soak-$1.txt" input_blocks)" ]] || {
    echo "the soak on the $1 did not run" >&2
    exit 1
  }
}
TK7BENCH_AUDIO=sim soak "virtual card"
bash scripts/pulse-loopback.sh start "$pulse"
(
  eval "$(bash scripts/pulse-loopback.sh env "$pulse")"
  TK7BENCH_AUDIO=alsa soak "ALSA loopback"
)

kernel_time=$(ratio "$work/render.txt" "median real time" BM_SteadyIdlePass)
start_time=$(ratio "$work/startup.txt" "median real time" BM_BenchFirstMeters)
start_text_time=$(ratio "$work/startup.txt" "median real time" BM_QtWindowWithText)
start_memory=$(ratio "$work/startup.txt" "median resident memory" BM_BenchFirstMeters)
start_text_memory=$(ratio "$work/startup.txt" "median resident memory" BM_QtWindowWithText)
# "processor share: designed cycle D %, power saving P % (goal <= 5 %), R of the designed"
power_line=$(grep -m1 '^processor share:' "$work/power.txt") || {
  echo "bench_power reported no processor share" >&2
  exit 1
}
designed_share=$(sed -E 's/.*designed cycle ([0-9.]+) %.*/\1/' <<<"$power_line")
saving_share=$(sed -E 's/.*power saving ([0-9.]+) %.*/\1/' <<<"$power_line")
saving_ratio=$(sed -E 's/.*, ([0-9.]+) of the designed.*/\1/' <<<"$power_line")

soak_row() { # name
  local f="$work/soak-$1.txt"
  printf '| %s | %s s | %s | %s | %s of %s | %s | %s ms | %s ms | %s | %s | %s |\n' "$1" \
    "$(figure "$f" seconds)" "$(figure "$f" output_underruns)" "$(figure "$f" input_overruns)" \
    "$(figure "$f" lost_blocks)" "$(figure "$f" expected_blocks)" "$(figure "$f" late_blocks)" \
    "$(figure "$f" block_gap_worst_ms)" "$(figure "$f" block_lateness_worst_ms)" \
    "$(figure "$f" error_boxes)" "$(line "$f" verdict)" "$(line "$f" machine)"
}

{
  build_type=$(awk -F= '/^CMAKE_BUILD_TYPE:/ { print $2 }' "$build/CMakeCache.txt")
  echo "Measured $(date -u +%Y-%m-%d) on $(nproc) cores ($(uname -m)), ${build_type} build."
  echo
  echo "| figure | measured | goal |"
  echo "|---|---|---|"
  echo "| steady idle pass ÷ bare meter kernel (median real time) | ${kernel_time}× | ≤ 3× |"
  echo "| start to first drawn meters ÷ bare Qt window | ${start_time}× | ≤ 1.5× |"
  echo "| resident memory then ÷ bare Qt window | ${start_memory}× | ≤ 1.3× |"
  echo "| (for scale) Qt window with one line of text ÷ bare Qt window | ${start_text_time}× time, ${start_text_memory}× memory | — |"
  echo "| processor share with power saving, 10 s on the virtual card | ${saving_share} % of a core (designed cycle ${designed_share} %, ${saving_ratio}×) | ≤ 5 % |"
  echo
  echo "| soak | length | output under-runs | input overruns | blocks lost | blocks late | worst block gap | worst lateness | error boxes | verdict | machine |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|"
  soak_row "virtual card"
  soak_row "ALSA loopback"
} >"$report"
echo
cat "$report"

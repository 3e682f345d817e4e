#!/usr/bin/env bash
# Starts the program under a virtual X server with a window manager (Xvfb and openbox) and checks
# what a desktop user sees: the window's frame, title bar included, lies on the screen, and the
# window cannot be made smaller than the designed client area.
#
#   window_on_screen.sh PROGRAM
#
# Exits 77 (ctest's skip) when Xvfb, openbox, xprop or xwininfo is missing, unless CI=true, where
# they are installed by the test command and a missing one is a failure.
set -euo pipefail
program="$1"
screen_width=1280 screen_height=800
client_width=792 client_height=539

for tool in Xvfb openbox xprop xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "window_on_screen: $tool is not installed (Debian packages xvfb, openbox, x11-utils)"
    [[ "${CI:-}" == true ]] && exit 1
    exit 77
  fi
done

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the descriptor it is given.
Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp \
  3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

QT_QPA_PLATFORM=xcb TK7BENCH_AUDIO="${TK7BENCH_AUDIO:-sim}" "$program" >"$work/program.log" 2>&1 &
pids+=($!)

# The program's window, once the window manager has framed it.
window="" extents=""
for _ in $(seq 200); do
  window="$(xwininfo -root -tree | awk '/\("tk7bench" / && !found { print $1; found = 1 }')"
  if [[ -n "$window" ]]; then
    extents="$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p')"
    [[ -n "$extents" ]] && break
  fi
  sleep 0.1
done
[[ -n "$extents" ]] || { echo "no framed window of the program:"; cat "$work/program.log"; exit 1; }
sleep 0.5  # let a window manager's placement settle
extents="$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')"
IFS=', ' read -r frame_left frame_right frame_top frame_bottom <<<"$extents"

info="$(xwininfo -id "$window")"
value() { awk -v key="$1" -F: '$1 ~ key { gsub(/ /, "", $2); print $2; exit }' <<<"$info"; }
x=$(value "Absolute upper-left X") y=$(value "Absolute upper-left Y")
width=$(value "Width") height=$(value "Height")
left=$((x - frame_left)) top=$((y - frame_top))
right=$((x + width + frame_right)) bottom=$((y + height + frame_bottom))
echo "window ${width}x${height} at ${x},${y}; frame ${left},${top} to ${right},${bottom}"

status=0
if ((left < 0 || top < 0 || right > screen_width || bottom > screen_height)); then
  echo "the frame does not lie on the ${screen_width}x${screen_height} screen"
  status=1
fi
if ((width < client_width || height < client_height)); then
  echo "the window is smaller than the designed client area ${client_width}x${client_height}"
  status=1
fi
hints="$(xprop -id "$window" WM_NORMAL_HINTS)"
min_width=0 min_height=0
read -r min_width min_height < <(sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p' <<<"$hints") || true
if ((min_width < client_width || min_height < client_height)); then
  echo "no minimum size of at least ${client_width}x${client_height}:"
  echo "$hints"
  status=1
fi
exit "$status"

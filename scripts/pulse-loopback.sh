#!/usr/bin/env bash
# A private PulseAudio server whose output loops back into its input, so the real-audio tests
# can play through ALSA's "default" device and record what they played.
#
#   pulse-loopback.sh start DIR [second-sink]
#                                 start the server of DIR (if not already up as asked), wait until
#                                 it answers; with second-sink also a sink "tk7second" that loops
#                                 nowhere, reached through ALSA as the device "tk7second"
#   pulse-loopback.sh env DIR     print the environment a client needs, as export lines
#   pulse-loopback.sh stop DIR    stop the server that `start DIR` started
#
# DIR is the caller's own folder (a `mktemp -d`, or one in its build tree): the server keeps its
# socket, configuration and PID there, so two runs on one machine (two clones, a user's run and
# CI) each have their own server and never stop each other's. It touches no session sound setup.
# Needs the Debian packages pulseaudio, pulseaudio-utils, libasound2-plugins and alsa-utils.
set -euo pipefail

usage() {
  echo "usage: $0 start DIR [second-sink] | stop DIR | env DIR" >&2
  exit 2
}
[[ ($# -eq 2 || ($# -eq 3 && $1 == start && $3 == second-sink)) && -n "$2" ]] || usage
second_sink="${3:-}"
mkdir -p "$2"
dir="$(cd "$2" && pwd)"
runtime="$dir/run"
pidfile="$dir/pid"

client_env() {
  cat <<ENV
export HOME='$dir'
export PULSE_RUNTIME_PATH='$runtime'
export PULSE_SERVER='unix:$runtime/native'
export PULSE_CLIENTCONFIG='$dir/client.conf'
export ALSA_CONFIG_PATH='/usr/share/alsa/alsa.conf:$dir/asound.conf'
ENV
}

# The recorded PID is ours only while it is still the server started on this folder's script:
# after a crash the number may have gone to another process, which must not be touched.
running() {
  [[ -f "$pidfile" ]] || return 1
  local pid
  pid="$(cat "$pidfile")"
  kill -0 "$pid" 2>/dev/null && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF "$dir/loop.pa"
}

answers() {
  (eval "$(client_env)"; pactl info >/dev/null 2>&1)
}

# The server's configuration as asked for, on stdout.
server_config() {
  # The loop: whatever is played on tk7loop is heard on its monitor, the default source. A
  # second null sink, fed from the monitor, keeps the loop running so capture starts at once.
  cat <<PA
load-module module-null-sink sink_name=tk7loop rate=44100 channels=2 sink_properties=device.description=tk7loop
load-module module-null-sink sink_name=tk7drain sink_properties=device.description=tk7drain
load-module module-loopback source=tk7loop.monitor sink=tk7drain latency_msec=20
load-module module-native-protocol-unix auth-anonymous=1 socket=$runtime/native
set-default-sink tk7loop
set-default-source tk7loop.monitor
suspend-sink tk7loop 1
suspend-sink tk7loop 0
PA
  if [[ -n "$second_sink" ]]; then
    echo "load-module module-null-sink sink_name=tk7second rate=44100 channels=2 sink_properties=device.description=tk7second"
  fi
}

write_config() {
  mkdir -p "$runtime"
  chmod 700 "$dir" "$runtime"
  server_config >"$dir/loop.pa"
  # Plain socket transport: the shared-memory channels synchronise in ways a thread-sanitized
  # client cannot see, and the tests gain nothing from them.
  cat >"$dir/client.conf" <<CONF
autospawn = no
enable-shm = no
enable-memfd = no
CONF
  cat >"$dir/asound.conf" <<ALSA
pcm.!default { type pulse }
ctl.!default { type pulse }
ALSA
  if [[ -n "$second_sink" ]]; then
    cat >>"$dir/asound.conf" <<ALSA
pcm.tk7second { type pulse; device tk7second; hint { show on; description "tk7second (second sink)" } }
ctl.tk7second { type pulse; device tk7second }
ALSA
  fi
}

start() {
  if running && answers; then
    if [[ "$(server_config)" == "$(cat "$dir/loop.pa")" ]]; then
      return 0
    fi
    stop  # up, but with other sinks than asked for
  fi
  command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed" >&2; return 1; }
  write_config
  (
    eval "$(client_env)"
    # --system=no keeps a per-user server even when run as root (as in CI).
    setsid pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
      --system=no -F "$dir/loop.pa" --log-target=stderr </dev/null >"$dir/pulse.log" 2>&1 &
    echo $! >"$pidfile"
  )
  for _ in $(seq 100); do
    if answers; then
      return 0
    fi
    if ! running; then
      break
    fi
    sleep 0.1
  done
  echo "PulseAudio did not come up; its log:" >&2
  cat "$dir/pulse.log" >&2 || true
  stop
  return 1
}

stop() {
  if running; then
    local pid
    pid="$(cat "$pidfile")"
    # A server a test paused (SIGSTOP) takes the request once it goes on.
    kill "$pid" 2>/dev/null || true
    kill -CONT "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
      running || break
      sleep 0.1
    done
    if running; then kill -9 "$pid" 2>/dev/null || true; fi
  fi
  rm -f "$pidfile"
}

case "$1" in
  start) start ;;
  stop) stop ;;
  env) client_env ;;
  *) usage ;;
esac

# Sourced by the benchmarks, the screenshot tools and the tests that need a
# display or a sound server: a private X display and a private PulseAudio
# server with one null sink, both in a work folder of the caller's, both
# ended by stop_private_servers. Each server runs with a HOME in the work
# folder, never the caller's: a buildd's HOME is /nonexistent, and a
# desktop's must not be written to.
#   start_private_display WORK [SCREEN]   exports DISPLAY; SCREEN as 1280x1024
#   start_private_sound WORK [SINK]  exports XDG_RUNTIME_DIR (WORK/runtime);
#                                  1 when no server; SINK: the null sink's
#                                  options other than its name and rate
#                                  (norewinds=1 unless given)
#   stop_private_servers
#   stop_pid PID                   ends a process: SIGTERM, then SIGKILL
#                                  after 5 s
#   stop_pids                      ends the processes in the caller's pids
#                                  array, the newest first, and empties it
#   make_private_work              a new folder in $work; it and the servers
#                                  go when the script ends
private_display_pid=""
private_sound_pid=""

make_private_work() {
  work=$(mktemp -d)
  trap 'stop_private_servers; rm -rf "$work"' EXIT
}

start_private_display() {
  # Xvfb picks a free display number and writes it to fd 3.
  mkdir -p "$1/server-home"
  HOME=$1/server-home Xvfb -displayfd 3 -screen 0 "${2:-1280x1024}x24" -nolisten tcp \
    3>"$1/display" 2>/dev/null &
  private_display_pid=$!
  local i
  for ((i = 0; i < 50; i++)); do
    [ -s "$1/display" ] && break
    sleep 0.1
  done
  [ -s "$1/display" ] || return 1
  export DISPLAY=:$(cat "$1/display")
}

start_private_sound() {
  unset PULSE_SERVER PULSE_SINK
  export XDG_RUNTIME_DIR=$1/runtime
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  # No rewinds by default: a rewound null sink has already handed the
  # rewound samples to its monitor, and a recording loses its place in time.
  printf '%s\n' "load-module module-null-sink sink_name=nullsink rate=44100 ${2-norewinds=1}" \
    'set-default-sink nullsink' 'load-module module-native-protocol-unix' >"$1/server.pa"
  mkdir -p "$1/server-home"
  HOME=$1/server-home pulseaudio -n -F "$1/server.pa" --exit-idle-time=-1 --daemonize=no \
    --disallow-exit --log-target=file:"$1/server.log" &
  private_sound_pid=$!
  local i
  for ((i = 0; i < 50; i++)); do
    timeout 2 pactl info >/dev/null 2>&1 && return 0
    kill -0 "$private_sound_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

stop_pid() {
  kill "$1" 2>/dev/null
  timeout 5 tail --pid="$1" -f /dev/null || kill -KILL "$1" 2>/dev/null
}

stop_pids() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do stop_pid "${pids[i]}"; done
  pids=()
}

stop_private_servers() {
  local pid
  for pid in $private_sound_pid $private_display_pid; do stop_pid "$pid"; done
  private_sound_pid=""
  private_display_pid=""
}

#!/usr/bin/env bash
# The window under a Wayland compositor, where Qt draws the title bar
# itself: started with no input at all (weston's headless backend has no
# seat), its client area is pixel for pixel the one under X11, and the
# icon is in its title bar from the start.
# Usage: wayland_startup_test.sh <program> <sound module> <servers script> <title_bar_check>
#   A program beside its sound module (a build's run folder) runs from a
#   copy of the two; an installed one runs where it is and finds the module
#   where the install put it.
# Exits 77 (skipped) when the tools are missing, unless CI=true: there that
# is a failure.
set -uo pipefail

program=$(realpath "$1")
module=$(realpath -m "$2")
servers=$(realpath "$3")
checker=$(realpath "$4")

readonly kTitle="すうじのもり"
# xdotool matches a Japanese title in a UTF-8 locale only, whatever the
# caller's (a buildd may build with LC_ALL=C).
export LC_ALL=C.UTF-8
readonly kSettleSeconds=2  # the window's first frames, with nothing else going on
readonly kScreen=1024x768

source "$(dirname "${BASH_SOURCE[0]}")/skip.sh"
require_tools weston weston-screenshooter Xvfb xdotool import "tests"
# libqwayland-generic.so up to Qt 6.10, libqwayland.so from 6.11 on.
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland*.so" >/dev/null ||
  skip "Qt's Wayland platform is not installed (scripts/install-deps.sh tests)"

source "$servers"
make_private_work
game_pid=""
weston_pid=""
cleanup_all() {
  for pid in $game_pid $weston_pid; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  stop_private_servers
  rm -rf "$work"
}
trap cleanup_all EXIT

[ -f "$module" ] || { echo "FAIL: no sound module at $module"; exit 1; }
# A program folder of its own, so that no record file of another run shows;
# an installed program keeps its record in XDG_DATA_HOME.
mkdir "$work/program" "$work/data"
if [ "$(dirname "$module")" = "$(dirname "$program")" ]; then
  cp "$program" "$module" "$work/program/"
  game=$work/program/$(basename "$program")
else
  game=$program
fi
export HOME=$work/home XDG_DATA_HOME=$work/data  # never the caller's HOME
mkdir "$HOME"

# --- the client area under X11
start_private_display "$work" "$kScreen" || skip "Xvfb did not start"
(cd "$work/program" && exec env QT_QPA_PLATFORM=xcb "$game") >"$work/x11.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name "$kTitle" | head -n 1)
[ -n "$window" ] || { cat "$work/x11.log"; echo "FAIL: no window under X11"; exit 1; }
sleep "$kSettleSeconds"
import -window "$window" "$work/x11.png" || { echo "FAIL: no capture under X11"; exit 1; }
kill "$game_pid"; wait "$game_pid" 2>/dev/null; game_pid=""

# --- the same window under weston
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
readonly socket=wayland-test
# The headless backend's default renderer draws nothing, so pixman draws;
# screenshots need --debug. Newer weston names the backend and the renderer
# without the module file (Debian 13's), older only with it (Debian 12's).
if weston --help 2>&1 | grep -q -- "--renderer"; then
  headless=(--backend=headless --renderer=pixman)
else
  headless=(--backend=headless-backend.so --use-pixman)
fi
weston "${headless[@]}" --debug --idle-time=0 --socket="$socket" \
  --width="${kScreen%x*}" --height="${kScreen#*x}" >"$work/weston.log" 2>&1 &
weston_pid=$!
for ((i = 0; i < 50; i++)); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { cat "$work/weston.log"; skip "weston did not start"; }
export WAYLAND_DISPLAY=$socket
(cd "$work/program" && exec env -u DISPLAY QT_QPA_PLATFORM=wayland "$game") >"$work/wayland.log" 2>&1 &
game_pid=$!
sleep "$kSettleSeconds"
kill -0 "$game_pid" 2>/dev/null || { cat "$work/wayland.log"; echo "FAIL: the program ended under Wayland"; exit 1; }
(cd "$work" && weston-screenshooter) || { echo "FAIL: weston-screenshooter"; exit 1; }
shot=$(ls "$work"/wayland-screenshot-*.png 2>/dev/null | head -n 1)
[ -n "$shot" ] || { echo "FAIL: no screenshot"; exit 1; }

if "$checker" "$shot" "$work/x11.png"; then
  echo "the window under Wayland: the client area as under X11, the icon in the title bar"
else
  keep=${TMPDIR:-/tmp}/wayland-startup-failed
  mkdir -p "$keep" && cp "$shot" "$work/x11.png" "$keep/"
  echo "FAIL: see $keep"
  exit 1
fi

#!/usr/bin/env bash
# Two games played by keyboard as a screen reader user plays them, and what
# the screen reader hears of them. On a private Xvfb, a private session bus
# and the accessibility bus (at-spi-bus-launcher, at-spi2-registryd), with
# the bus's status saying that a screen reader runs (as the screen reader
# itself sets it), the real program starts from a copy of its run folder;
# atspi_game_listener.py listens to the accessibility bus, presses the keys
# and checks what came (its header says what).
# Usage: atspi_game_test.sh <program> <run folder> <servers script> <listener> <Qt version>
# Every server gets a HOME and XDG_RUNTIME_DIR in the work folder. Exits 77
# (skipped) when the tools are missing, unless CI=true: there that is a
# failure. ATSPI_TEST_KEEP=1 keeps the work folder for a look.
set -uo pipefail

program=$(realpath "$1")
run_dir=$(realpath "$2")
servers=$(realpath "$3")
listener=$(realpath "$4")
qt_version=$5

readonly kTitle="すうじのもり"
# xdotool matches a Japanese title in a UTF-8 locale only, whatever the
# caller's (a buildd may build with LC_ALL=C).
export LC_ALL=C.UTF-8
readonly kLauncher=/usr/libexec/at-spi-bus-launcher
readonly kRegistry=/usr/libexec/at-spi2-registryd
# The system's Python: the one first on the PATH may be a build without gi.
readonly kPython=/usr/bin/python3
readonly kListenerSeconds=150   # two games take some 30 s; this only stops a hang

source "$(dirname "${BASH_SOURCE[0]}")/skip.sh"
require_tools Xvfb xdotool dbus-daemon dbus-send "tests"
for tool in "$kLauncher" "$kRegistry" "$kPython"; do
  [ -x "$tool" ] || skip "$tool is missing (scripts/install-deps.sh tests)"
done
"$kPython" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  skip "the AT-SPI client library for Python is missing (scripts/install-deps.sh tests)"
if [ "${XDG_CURRENT_DESKTOP:-}" = "GNOME" ]; then
  compgen -G "/usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so" >/dev/null ||
    skip "Qt's GTK theme is missing (scripts/install-deps.sh tests)"
fi

source "$servers"
# shellcheck source=scripts/private_session_bus.sh
source "$(dirname "$servers")/private_session_bus.sh"
work=$(mktemp -d)
pids=()
cleanup() {
  # The newest first: the program, then the listener, the registry, the
  # launcher (which ends the accessibility bus it started), the session bus.
  stop_pids
  stop_private_servers
  if [ -n "${ATSPI_TEST_KEEP:-}" ]; then echo "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# The buildd's HOME is /nonexistent: nothing here may lean on the caller's.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_DATA_HOME=$work/data
export XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME" "$XDG_DATA_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY NO_AT_BRIDGE GTK_MODULES \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY SESSION_MANAGER

start_private_display "$work" || skip "Xvfb did not start"

start_private_session_bus "$work" || skip "the session bus did not start"

bus_call() {  # bus_call DESTINATION PATH METHOD ARGS...
  timeout 5 dbus-send --session --print-reply=literal --dest="$1" "$2" "$3" "${@:4}"
}

# The accessibility bus, and the registry that tells the program who listens.
# The launcher keeps its status in GSettings; with no dconf service on this
# bus a value set would fall back at once, so it keeps it in memory.
GSETTINGS_BACKEND=memory "$kLauncher" --launch-immediately >"$work/launcher.log" 2>&1 &
pids+=($!)
for ((i = 0; i < 50; i++)); do
  bus_call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
    string:org.a11y.Bus 2>/dev/null | grep -q true && break
  sleep 0.1
done
a11y_address=$(bus_call org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ')
[ -n "$a11y_address" ] || { cat "$work/launcher.log"; skip "the accessibility bus did not start"; }
# What a screen reader sets when it starts; Qt's bridge reads it once, as
# the program starts. IsEnabled always; ScreenReaderEnabled where the
# launcher still has it (at-spi2-core 2.62 dropped it).
properties=(IsEnabled)
bus_call org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Introspectable.Introspect 2>/dev/null |
  grep -q "name=.ScreenReaderEnabled." && properties+=(ScreenReaderEnabled)
for property in "${properties[@]}"; do
  bus_call org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:$property variant:boolean:true >/dev/null
  bus_call org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Get \
    string:org.a11y.Status string:$property 2>/dev/null | grep -q true ||
    { cat "$work/launcher.log"; echo "FAIL: the accessibility bus's $property is not true"; exit 1; }
done
"$kRegistry" >"$work/registry.log" 2>&1 &
pids+=($!)
for ((i = 0; i < 50; i++)); do
  DBUS_SESSION_BUS_ADDRESS=$a11y_address bus_call org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.atspi.Registry 2>/dev/null | grep -q true && break
  sleep 0.1
done

# A play folder of its own: the program with its sound module beside it, the
# cues under the working directory, no record file of another run.
mkdir "$work/play"
cp "$program" "$run_dir"/*.so "$work/play/"
cp -r "$run_dir/oto" "$work/play/oto"

timeout "$kListenerSeconds" "$kPython" "$listener" --qt-version "$qt_version" \
  --ready "$work/listener.ready" --log "$work/events.log" >"$work/listener.out" 2>&1 &
listener_pid=$!
pids+=("$listener_pid")
for ((i = 0; i < 100; i++)); do
  [ -s "$work/listener.ready" ] && break
  kill -0 "$listener_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/listener.ready" ] || { cat "$work/listener.out"; echo "FAIL: the listener did not start"; exit 1; }

(cd "$work/play" && exec "./$(basename "$program")") >"$work/game.log" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --name "$kTitle" | head -n 1)
[ -n "$window" ] || { cat "$work/game.log"; echo "FAIL: no window"; exit 1; }
# No window manager: the keys go where the input focus is, so it is set here.
xdotool windowfocus --sync "$window"

wait "$listener_pid"
rc=$?
cat "$work/listener.out"
if [ "$rc" -ne 0 ]; then
  [ -s "$work/game.log" ] && { echo "--- the program's output:"; cat "$work/game.log"; }
  [ "$rc" -eq 124 ] && echo "FAIL: the listener hung"
  exit 1
fi

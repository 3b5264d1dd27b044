#!/usr/bin/env bash
# One whole game played by keyboard with Orca, the screen reader, listening,
# and what Orca spoke of it. Everything runs privately, in a work folder of
# its own: an Xvfb display with openbox, a PulseAudio server with a null
# sink, a session bus, the accessibility bus (at-spi-bus-launcher) and its
# registry, a speech-dispatcher with espeak-ng in Japanese, Orca with a debug
# file, then the game. tools/orca_game_player.py presses Space on the start
# button and 1 or 2 at each question (question 3 wrong on purpose, question
# 6 left to run out, so that まる, ばつ and じかん ぎれ all come), reading the
# numbers from the game's announcements on the accessibility bus. Orca is
# then ended with SIGTERM (its clean shutdown) and its debug log is read:
# every line of speech in order, and the delay from each announcement's
# arrival at the player to Orca's speech of it.
#
# Usage: tools/orca_game.sh [PREFIX | PROGRAM]
#   PREFIX   an install prefix: the game is started as a menu starts it, from
#            the Exec line of PREFIX/share/applications/<id>.desktop, found
#            on PATH=PREFIX/bin:..., in the home folder (default /usr, where
#            the Debian package puts the desktop entry; the program is then
#            found in /usr/games)
#   PROGRAM  a program in a build's run folder: started from that folder
# The player answers each question once speech-dispatcher has finished (or
# dropped) its speech, as a child who listens first; ORCA_GAME_ANSWER_MS=N
# makes it answer N ms after each question's announcement instead.
# ORCA_GAME_KEEP=DIR copies the logs (Orca's, the player's events,
# speech-dispatcher's, the game's) into DIR.
# Exits 0 when the game came to its end and every announcement was spoken.
# Orca refuses to start while another Orca of the same user runs anywhere on
# the machine; the script then stops (it never replaces the other one).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/.." && pwd)
readonly kDesktopId=jp.suujinomori.Suujinomori
readonly kTitle="すうじのもり"
readonly kLauncher=/usr/libexec/at-spi-bus-launcher
readonly kRegistry=/usr/libexec/at-spi2-registryd
readonly kPython=/usr/bin/python3
readonly kPlayerSeconds=150   # a game takes about a minute; this only stops a hang

target=${1:-/usr}
[ -e "$target" ] || { echo "orca_game.sh: no such prefix or program: $target" >&2; exit 2; }
target=$(realpath "$target")

missing=()
for tool in Xvfb openbox xdotool xprop dbus-daemon dbus-send orca speech-dispatcher pulseaudio pactl \
    localedef "$kLauncher" "$kRegistry" "$kPython"; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
"$kPython" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null || missing+=(gir1.2-atspi-2.0)
[ -e /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] || missing+=(speech-dispatcher-espeak-ng)
if [ ${#missing[@]} -gt 0 ]; then
  echo "orca_game.sh: missing: ${missing[*]}" >&2
  echo "  (apt-get install orca speech-dispatcher espeak-ng speech-dispatcher-espeak-ng locales" >&2
  echo "   openbox xdotool x11-utils at-spi2-core dbus pulseaudio pulseaudio-utils python3-gi gir1.2-atspi-2.0)" >&2
  exit 2
fi
if pgrep -u "$(id -u)" -x orca >/dev/null; then
  echo "orca_game.sh: another Orca of this user runs on this machine (pid $(pgrep -u "$(id -u)" -x orca | tr '\n' ' '));" >&2
  echo "  Orca would refuse to start beside it, and it is not ours to end." >&2
  exit 1
fi

source "$top/scripts/private_servers.sh"
source "$top/scripts/private_session_bus.sh"
work=$(mktemp -d)
pids=()
cleanup() {
  # The newest first: the game, Orca, speech-dispatcher, the registry, the
  # launcher (which ends the accessibility bus it started), the window
  # manager, the session bus; then the sound server and the display.
  stop_pids
  stop_private_servers
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Every server gets a home and a runtime folder of its own.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_DATA_HOME=$work/home/.local/share
export XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache TZ=UTC
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY NO_AT_BRIDGE GTK_MODULES \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY SESSION_MANAGER SPEECHD_ADDRESS \
  PULSE_SERVER PULSE_SINK XDG_CURRENT_DESKTOP XDG_SESSION_TYPE

# A Japanese desktop: ja_JP.UTF-8, made in the work folder when the system
# has none (LOCPATH), so nothing outside is changed.
if locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8'; then
  :
else
  mkdir -p "$work/locale"
  localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" >/dev/null 2>&1
  [ -d "$work/locale/ja_JP.UTF-8" ] || { echo "orca_game.sh: could not make the ja_JP.UTF-8 locale" >&2; exit 1; }
  export LOCPATH=$work/locale
fi
export LANG=ja_JP.UTF-8 LANGUAGE=ja
unset LC_ALL

step() { printf '%s  %s\n' "$(date +%T.%3N)" "$*"; }
wait_for() {  # wait_for TENTHS COMMAND...: true once COMMAND succeeds
  local n=$1 i
  shift
  for ((i = 0; i < n; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
bus_call() {  # bus_call DESTINATION PATH METHOD ARGS...
  timeout 5 dbus-send --session --print-reply=literal --dest="$1" "$2" "$3" "${@:4}"
}

start_private_display "$work" 1280x1024 || { echo "orca_game.sh: Xvfb did not start" >&2; exit 1; }
step "display $DISPLAY"
# The speech has somewhere to go: a private sound server with a null sink.
start_private_sound "$work" || step "no private sound server: speech-dispatcher speaks into nothing"

start_private_session_bus "$work" || { echo "orca_game.sh: no session bus" >&2; exit 1; }

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 50 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
  { cat "$work/openbox.log"; echo "orca_game.sh: openbox did not start" >&2; exit 1; }

# The accessibility bus; its status lives in memory (no dconf here), where
# Orca sets IsEnabled and ScreenReaderEnabled as it starts.
GSETTINGS_BACKEND=memory "$kLauncher" --launch-immediately >"$work/launcher.log" 2>&1 &
pids+=($!)
wait_for 50 sh -c 'dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q true' ||
  { cat "$work/launcher.log"; echo "orca_game.sh: the accessibility bus did not start" >&2; exit 1; }
a11y_address=$(bus_call org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ')
[ -n "$a11y_address" ] || { cat "$work/launcher.log"; echo "orca_game.sh: no accessibility bus address" >&2; exit 1; }
"$kRegistry" >"$work/registry.log" 2>&1 &
pids+=($!)
wait_for 50 env DBUS_SESSION_BUS_ADDRESS="$a11y_address" sh -c 'dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.a11y.atspi.Registry | grep -q true' ||
  { cat "$work/registry.log"; echo "orca_game.sh: the registry did not start" >&2; exit 1; }
step "session bus, openbox, accessibility bus and registry up"

# speech-dispatcher of our own: its configuration in the work folder,
# espeak-ng the only module, Japanese the language, a log with times (at
# level 5 it holds each message's text and the events it sent back: begun,
# ended, cancelled).
conf=$work/speechd
mkdir -p "$conf/modules" "$conf/clients" "$work/speechd-log"
cp /etc/speech-dispatcher/modules/espeak-ng.conf "$conf/modules/" 2>/dev/null || : >"$conf/modules/espeak-ng.conf"
cat >"$conf/speechd.conf" <<EOF
LogLevel 5
LogDir "$work/speechd-log"
DefaultVolume 100
DefaultLanguage "ja"
DefaultModule espeak-ng
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
AudioOutputMethod "pulse"
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
EOF
speechd_socket=$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock
mkdir -p "$(dirname "$speechd_socket")"
export SPEECHD_ADDRESS=unix_socket:$speechd_socket
speech-dispatcher -s -t 0 -C "$conf" -c unix_socket -S "$speechd_socket" -P "$work/speechd.pid" \
  >"$work/speechd.out" 2>&1 &
pids+=($!)
wait_for 100 test -S "$speechd_socket" ||
  { cat "$work/speechd.out"; echo "orca_game.sh: speech-dispatcher did not start" >&2; exit 1; }
step "speech-dispatcher $(speech-dispatcher -v 2>/dev/null | head -n 1 | awk '{print $NF}') with espeak-ng, language ja"

# Orca, with its debug file written line by line (its own file object is
# block-buffered; orca-customizations.py runs at start-up, after it opened).
mkdir -p "$XDG_DATA_HOME/orca"
cat >"$XDG_DATA_HOME/orca/orca-customizations.py" <<'EOF'
from orca import debug
if debug.debugFile is not None:
    debug.debugFile.reconfigure(line_buffering=True)
EOF
orca_version=$(orca --version 2>/dev/null | grep -o -m1 '[0-9][0-9.]*' | head -n 1)
orca_log=$work/orca-debug.log
orca --debug-file="$orca_log" >"$work/orca.out" 2>&1 &
orca_pid=$!
pids+=("$orca_pid")
wait_for 300 grep -q "SPEECH OUTPUT" "$orca_log" ||
  { tail -n 30 "$orca_log" "$work/orca.out"; echo "orca_game.sh: Orca never spoke" >&2; exit 1; }
status_of() {
  bus_call org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Get string:org.a11y.Status "string:$1" 2>/dev/null |
    grep -q true
}
wait_for 50 status_of IsEnabled || { echo "orca_game.sh: Orca did not set the accessibility bus's IsEnabled" >&2; exit 1; }
step "Orca $orca_version up (IsEnabled true, ScreenReaderEnabled $(status_of ScreenReaderEnabled && echo true || echo false))"

# The player listens before the game starts.
events=$work/events.tsv
speechd_log=$work/speechd-log/speech-dispatcher.log
timeout "$kPlayerSeconds" "$kPython" "$here/orca_game_player.py" play --ready "$work/player.ready" \
  --events "$events" --answer "${ORCA_GAME_ANSWER_MS:-listen}" --speechd-log "$speechd_log" \
  >"$work/player.out" 2>&1 &
player_pid=$!
pids+=("$player_pid")
wait_for 100 test -s "$work/player.ready" || { cat "$work/player.out"; echo "orca_game.sh: the player did not start" >&2; exit 1; }

if [ -d "$target" ]; then
  # As a menu starts it: the desktop entry's Exec line, its field codes
  # dropped, found on the PATH, in the home folder.
  entry=$target/share/applications/$kDesktopId.desktop
  [ -f "$entry" ] || { echo "orca_game.sh: no desktop entry $entry" >&2; exit 2; }
  exec_line=$(sed -n 's/^Exec=//p' "$entry" | head -n 1 | sed -E 's/ ?%[fFuUdDnNickvm]//g')
  read -r -a command <<<"$exec_line"
  export XDG_DATA_DIRS=$target/share:/usr/local/share:/usr/share
  game_path=$target/bin:$target/games:/usr/local/bin:/usr/bin:/bin:/usr/games
  step "the game from $entry: Exec=$exec_line"
  (cd "$HOME" && PATH=$game_path exec "${command[@]}") >"$work/game.log" 2>&1 &
else
  step "the game from its folder: $target"
  (cd "$(dirname "$target")" && exec "./$(basename "$target")") >"$work/game.log" 2>&1 &
fi
pids+=($!)
window=$(timeout 30 xdotool search --sync --onlyvisible --name "$kTitle" | head -n 1)
[ -n "$window" ] || { cat "$work/game.log"; echo "orca_game.sh: no game window" >&2; exit 1; }
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
step "the game's window is up; the player plays"

wait "$player_pid"
play_rc=$?
step "the game is over (player exit $play_rc)"
# Orca's clean end: SIGTERM runs its shutdown and closes the debug file.
# Python runs the handler only when Orca's loop next calls into Python, on
# its next event: when none comes within 2 s, the game's window is closed
# (Alt+F4, openbox's key), whose events wake it.
kill -TERM "$orca_pid" 2>/dev/null
if timeout 2 tail --pid="$orca_pid" -f /dev/null; then
  step "Orca ended"
else
  xdotool key --window "$window" alt+F4 2>/dev/null
  if timeout 15 tail --pid="$orca_pid" -f /dev/null; then
    step "Orca ended, once the game's window was closed"
  else
    step "Orca did not end within 17 s of SIGTERM; killed"
    kill -KILL "$orca_pid" 2>/dev/null
    wait "$orca_pid" 2>/dev/null
  fi
fi

echo
qt_version=$(dpkg-query -W -f='${Version}\n' libqt6core6t64 libqt6core6 2>/dev/null | grep -m1 . || true)
echo "== Orca $orca_version, Qt $qt_version, $(. /etc/os-release && echo "$PRETTY_NAME")"
"$kPython" "$here/orca_game_player.py" report --events "$events" --orca-log "$orca_log" \
  --speechd-log "$speechd_log"
report_rc=$?

if [ -n "${ORCA_GAME_KEEP:-}" ]; then
  mkdir -p "$ORCA_GAME_KEEP"
  cp "$orca_log" "$events" "$work/game.log" "$work/player.out" "$work/orca.out" "$ORCA_GAME_KEEP/" 2>/dev/null
  cp -r "$work/speechd-log" "$ORCA_GAME_KEEP/" 2>/dev/null
  echo "logs kept in $ORCA_GAME_KEEP"
fi
[ "$play_rc" -eq 0 ] && [ "$report_rc" -eq 0 ]

#!/usr/bin/env bash
# A cue's stream ends once the cue has played: under a private PulseAudio
# server with a null sink, the player plays the start cue and then stays
# open with nothing more to play, while `pactl subscribe` watches the
# server. The server must report the removal of the cue's sink input while
# the player is still running (its exit would remove the stream too), well
# before the next cue could have replaced it.
# While it plays, the stream carries its role and the program's id and icon.
# Usage: sound_stream_end_test.sh <sound_cue_script> <run folder holding oto/> <servers script> <app id>
# Exits 77 (skipped) when no server can be started, unless CI=true: there
# that is a failure.
set -uo pipefail

player=$(realpath "$1")
run_dir=$(realpath "$2")
servers=$(realpath "$3")
app_id=$4

readonly kPlayerStaysMs=30000   # the player's life after the cue
readonly kRemovalWaitTenths=150 # a generous wait for the removal: 15 s for a 0.78 s cue

source "$(dirname "${BASH_SOURCE[0]}")/skip.sh"
require_tools pulseaudio pactl "tests sound-server"
[ -d "$run_dir/oto" ] || { echo "FAIL: no cue files in $run_dir/oto"; exit 1; }

work=$(mktemp -d)
watch_pid=""
player_pid=""
source "$servers"
cleanup() {
  for pid in $player_pid $watch_pid; do kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  stop_private_servers
  rm -rf "$work"
}
trap cleanup EXIT

# A sink that rewinds, as a sound card's does on a desktop: there a stream
# that is never told to end keeps the sink busy, where the recording tests'
# sink without rewinds lets it go at its underrun.
export HOME=$work/home  # never the caller's: a buildd's is /nonexistent
mkdir "$HOME"
start_private_sound "$work" "" || { cat "$work/server.log" 2>/dev/null; skip "the PulseAudio server did not start"; }

mkdir "$work/play"
cp -r "$run_dir/oto" "$work/play/oto"

pactl subscribe >"$work/events" 2>&1 &
watch_pid=$!
# The watcher is ready once the server lists its client.
for ((i = 0; i < 50; i++)); do
  pactl list short clients 2>/dev/null | grep -q pactl && break
  sleep 0.1
done
(cd "$work/play" && exec "$player" Start "$kPlayerStaysMs") >"$work/player.out" 2>&1 &
player_pid=$!

seen=""
listed=""
for ((i = 0; i < kRemovalWaitTenths; i++)); do
  # The stream's properties, read while it plays.
  if [ -z "$listed" ] && grep -q "'new' on sink-input" "$work/events"; then
    pactl list sink-inputs >"$work/inputs" 2>&1 && grep -q "^Sink Input #" "$work/inputs" && listed=yes
  fi
  if grep -q "'remove' on sink-input" "$work/events"; then
    seen=yes
    break
  fi
  kill -0 "$player_pid" 2>/dev/null || break
  sleep 0.1
done
alive=no
kill -0 "$player_pid" 2>/dev/null && alive=yes
echo "player: $(tr '\n' ';' <"$work/player.out")"
echo "server events: $(grep sink-input "$work/events" | tr "\n" ";")"
grep -q "'new' on sink-input" "$work/events" || { echo "FAIL: the cue's stream never reached the server"; exit 1; }
[ -n "$seen" ] || { echo "FAIL: the cue's stream was not removed within $((kRemovalWaitTenths / 10)) s"; exit 1; }
[ "$alive" = yes ] || { echo "FAIL: the stream went only with the player"; exit 1; }
# A desktop places and mixes a stream by its role and its program: the
# game's own volume, not the system's alerts.
for property in 'media.role = "game"' "application.id = \"$app_id\"" "application.icon_name = \"$app_id\""; do
  grep -qF "$property" "$work/inputs" 2>/dev/null ||
    { echo "FAIL: the cue's stream has no $property:"; cat "$work/inputs" 2>/dev/null; exit 1; }
done
echo "the cue's stream carries its role and its program's id and icon"
echo "the cue's stream was removed after the cue, with the player still running"

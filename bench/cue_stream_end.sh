#!/usr/bin/env bash
# From a cue's end to the removal of its stream from the server: under a
# private PulseAudio server whose null sink rewinds (as a sound card's does),
# the cue script plays the start cue and stays open; `pactl subscribe`
# reports the sink input's removal. Each line of both is stamped as it is
# read; the delay is the removal less the request less the cue's length.
# Usage: bench/cue_stream_end.sh [CUES (5)]   BUILD_DIR=build by default;
# SINK_OPTIONS=norewinds=1 for the sink of the recording tests.
# A benchmark, not a test: it prints and asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${BUILD_DIR:-build}")
cmake --build "$build" --target sound_cue_script oto >/dev/null
player=$build/tests/window/sound_cue_script
oto=$build/run/oto
length=$(soxi -D "$oto/ata_a03.wav")

source scripts/private_servers.sh
make_private_work
start_private_sound "$work" "${SINK_OPTIONS-}" || { echo "PulseAudio did not start" >&2; exit 1; }
mkdir "$work/play"
cp -r "$oto" "$work/play/oto"

stamp() { while IFS= read -r line; do echo "$(date +%s.%N) $line"; done; }
stdbuf -oL pactl subscribe | stamp >"$work/events" &
sleep 0.5
for ((i = 1; i <= ${1:-5}; i++)); do
  : >"$work/events.mark"
  before=$(wc -l <"$work/events")
  (cd "$work/play" && exec "$player" Start 6000) | stamp >"$work/player" &
  player_pid=$!
  removed=""
  for ((t = 0; t < 50; t++)); do
    removed=$(tail -n +"$((before + 1))" "$work/events" | grep "'remove' on sink-input" | head -1 | cut -d' ' -f1 || true)
    [ -n "$removed" ] && break
    sleep 0.1
  done
  wait "$player_pid" || true
  asked=$(grep -m1 "Start" "$work/player" | cut -d' ' -f1)
  if [ -z "$removed" ]; then
    echo "cue $i: the stream was not removed within 5 s"
  else
    awk -v r="$removed" -v a="$asked" -v l="$length" \
      'BEGIN {printf "cue %d: removed %.0f ms after the cue ended\n", '"$i"', (r - a - l) * 1000}'
  fi
  sleep 0.5
done

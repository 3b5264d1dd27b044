#!/usr/bin/env bash
# The first cue right after start-up is heard whole. Under a private Xvfb
# and a private PulseAudio null sink, the game starts and its start button
# is clicked (XTest) the moment its window is mapped, before the sound
# output has been loaded; the sink's monitor is recorded meanwhile. Then:
#   - the first 50 ms of the recording after its onset match the start
#     cue's first 50 ms (cross-correlation), so its beginning is not lost;
#   - the recording sounds as long as the cue, so nothing is cut off.
# Usage: sound_first_cue_test.sh <startup_probe> <game> <sound_match> <run folder> <servers script>
#          <design_point>
# The start button and the watched pixel come from the design table
# (design_point), so that they follow the layout.
# Exits 77 (skipped) when the tools are missing, unless CI=true: there that
# is a failure. SOUND_TEST_KEEP=1 keeps the recording for a look.
set -uo pipefail

probe=$(realpath "$1")
game=$(realpath "$2")
match=$(realpath "$3")
run_dir=$(realpath "$4")
servers=$(realpath "$5")
design_point=$(realpath "$6")

# The start button, and the middle of the left answer button, yellow in
# the first complete frame.
kStartButton=$("$design_point" Command1) || { echo "FAIL: no start button from design_point"; exit 1; }
kFramePixel=$("$design_point" 'Command3(0)') || { echo "FAIL: no answer button from design_point"; exit 1; }
readonly kStartButton kFramePixel
readonly kStartCue=ata_a03.wav
readonly kRate=44100
readonly kMatchMs=50
readonly kMinCorrelation=0.95
readonly kLengthTolerance=0.1   # s, as the other sound tests allow
readonly kSilence=0.1%
readonly kRecordLeadSeconds=0.3
readonly kAfterClickMs=2000     # the cue lasts 0.78 s

source "$(dirname "${BASH_SOURCE[0]}")/sound_test_common.sh"

require_tools Xvfb pulseaudio pactl parec sox soxi "tests sound-server"

work=$(mktemp -d)
recorder_pid=""
source "$servers"
cleanup() {
  [ -n "$recorder_pid" ] && kill -KILL "$recorder_pid" 2>/dev/null
  stop_private_servers
  if [ -n "${SOUND_TEST_KEEP:-}" ]; then echo "recording kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

export HOME=$work/home  # never the caller's: a buildd's is /nonexistent
mkdir "$HOME"
start_private_display "$work" || skip "Xvfb did not start"
start_private_sound "$work" || { cat "$work/server.log" 2>/dev/null; skip "the PulseAudio server did not start"; }

# A play folder of its own: the program with its sound module beside it,
# the cues under the working directory, the record file out of the build.
mkdir "$work/play" "$work/data"
cp "$game" "$run_dir"/*.so "$work/play/"
cp -r "$run_dir/oto" "$work/play/oto"
export XDG_DATA_HOME=$work/data

parec -d nullsink.monitor --latency-msec=20 --raw --format=s16le --channels=1 --rate=$kRate \
  >"$work/rec.raw" &
recorder_pid=$!
sleep "$kRecordLeadSeconds"
(cd "$work/play" && timeout 30 "$probe" --pixel "$kFramePixel" --click "$kStartButton" \
   --click-at map --after-ms "$kAfterClickMs" -- "./$(basename "$game")") >"$work/probe.out" 2>"$work/probe.err"
rc=$?
sleep "$kRecordLeadSeconds"
kill -INT "$recorder_pid"
timeout 5 tail --pid="$recorder_pid" -f /dev/null
recorder_pid=""
[ "$rc" -eq 0 ] || { cat "$work/probe.err"; echo "FAIL: the probe ended with $rc"; exit 1; }
echo "probe: $(cat "$work/probe.out")"

sox -t raw -r $kRate -e signed -b 16 -c 1 "$work/rec.raw" "$work/rec.wav"
sox "$work/play/oto/$kStartCue" -t raw -r $kRate -e signed -b 16 -c 1 "$work/cue.raw"

failures=0
# match WHAT VALUE LOW HIGH
expect_between() {
  if awk -v v="$2" -v lo="$3" -v hi="$4" 'BEGIN {exit !(v >= lo && v <= hi)}'; then
    echo "ok: $1 $2 (within $3..$4)"
  else
    echo "FAIL: $1 $2, expected $3..$4"
    failures=$((failures + 1))
  fi
}


matched=$("$match" "$work/rec.raw" "$work/cue.raw" $kRate $kMatchMs)
echo "start of the recording against the cue: $matched"
correlation=$(sed -n 's/.*correlation=\([-0-9.]*\).*/\1/p' <<<"$matched")
expect_between "correlation of the first $kMatchMs ms" "${correlation:-0}" "$kMinCorrelation" 1

cue_len=$(sound_length_of "$work/play/oto/$kStartCue")
expect_between "sound length" "$(sound_length_of "$work/rec.wav")" \
  "$(awk -v l="$cue_len" -v t="$kLengthTolerance" 'BEGIN {print l - t}')" \
  "$(awk -v l="$cue_len" -v t="$kLengthTolerance" 'BEGIN {print l + t}')"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the first cue was heard whole"

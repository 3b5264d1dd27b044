#!/usr/bin/env bash
# What a real sound server hears from the cue player. Starts a private
# PulseAudio server with a null sink, records the sink's monitor while
# sound_cue_script plays cues in a set order, and measures each recording:
#   - each cue is heard (amplitude above zero), and heard whole;
#   - a cue asked for while the first still sounds is dropped (the sound
#     lasts only as long as the first cue);
#   - a cue after the first has ended is played;
#   - StopSound silences at once (the sound ends at the stop).
# Usage: sound_real_test.sh <sound_cue_script> <run folder holding oto/> <servers script>
# Exits 77 (skipped) when no server can be started, unless CI=true: there
# that is a failure. SOUND_TEST_KEEP=1 keeps the recordings for a look.
set -uo pipefail

player=$(realpath "$1")
run_dir=$(realpath "$2")
servers=$(realpath "$3")

readonly kRecordLeadSeconds=0.3  # recording runs before and after each script
readonly kScriptTimeoutSeconds=20
readonly kSilence=0.1%           # below this a sample counts as silence
readonly kMinPeak=0.05

source "$(dirname "${BASH_SOURCE[0]}")/sound_test_common.sh"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Debian's pipewire-pulse (the sound server of a GNOME desktop) and
# pulseaudio cannot be installed together; scripts/install-deps.sh leaves
# pulseaudio out there rather than remove the desktop's sound.
if ! command -v pulseaudio >/dev/null &&
   dpkg-query -W -f='${Status}' pipewire-pulse 2>/dev/null | grep -q "install ok installed"; then
  skip "pulseaudio is not installed: it cannot be installed beside pipewire-pulse," \
       "this desktop's sound server, without removing it"
fi
require_tools pulseaudio pactl parec sox soxi "tests sound-server"
[ -d "$run_dir/oto" ] || { echo "FAIL: no cue files in $run_dir/oto"; exit 1; }

work=$(mktemp -d)
recorder_pid=""
source "$servers"
cleanup() {
  [ -n "$recorder_pid" ] && kill -KILL "$recorder_pid" 2>/dev/null
  stop_private_servers
  if [ -n "${SOUND_TEST_KEEP:-}" ]; then echo "recordings kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# A server of our own (its own runtime folder, no D-Bus, one null sink
# without rewinds), and a HOME of our own for everything here.
export HOME=$work/home
mkdir "$HOME"
start_private_sound "$work" || { cat "$work/server.log" 2>/dev/null; skip "the PulseAudio server did not start"; }

# The player finds the cues under its working directory.
mkdir "$work/play"
cp -r "$run_dir/oto" "$work/play/oto"

# record NAME STEP...: records the sink while the script plays the steps;
# the script's report lands in NAME.out.
record() {
  local name=$1
  shift
  # Raw samples: parec's WAV writer loses the end of a recording that is
  # interrupted, raw output keeps every sample received.
  parec -d nullsink.monitor --latency-msec=20 --raw --format=s16le --channels=1 --rate=44100 \
    >"$work/$name.raw" &
  recorder_pid=$!
  sleep "$kRecordLeadSeconds"
  (cd "$work/play" && timeout "$kScriptTimeoutSeconds" "$player" "$@") >"$work/$name.out"
  local rc=$?
  sleep "$kRecordLeadSeconds"
  kill -INT "$recorder_pid"
  timeout 5 tail --pid="$recorder_pid" -f /dev/null
  recorder_pid=""
  sox -t raw -r 44100 -e signed -b 16 -c 1 "$work/$name.raw" "$work/$name.wav"
  [ "$rc" -eq 0 ] || fail "$name: the script ended with $rc"
}

peak() {
  sox "$work/$1.wav" -n stat 2>&1 | awk '/^Maximum amplitude/ {print $3}'
}


# ... of a recording.
sound_length() {
  sound_length_of "$work/$1.wav"
}

# expect_report NAME "LINE..." : the script's report, line by line.
expect_report() {
  local want
  want=$(printf '%s\n' "${@:2}")
  [ "$(cat "$work/$1.out")" = "$want" ] ||
    fail "$1: report was '$(tr '\n' ';' <"$work/$1.out")', expected '$(echo "$want" | tr '\n' ';')'"
}

# expect_between NAME WHAT VALUE LOW HIGH
expect_between() {
  if awk -v v="$3" -v lo="$4" -v hi="$5" 'BEGIN {exit !(v >= lo && v <= hi)}'; then
    echo "ok: $1: $2 $3 (within $4..$5)"
  else
    fail "$1: $2 $3, expected $4..$5"
  fi
}

# How long each cue sounds (its file ends in silence).
declare -A file_of=([Start]=ata_a03.wav [Right]=ta_ge_quiz_yes02.wav [Wrong]=ta_ge_quiz_no02.wav
                    [Perfect]=muci_fan_10.wav [TryAgain]=ata_a10.wav)
declare -A sounds_for
for cue in "${!file_of[@]}"; do
  sounds_for[$cue]=$(sound_length_of "$run_dir/oto/${file_of[$cue]}")
done
tolerance=0.1  # timing of the script's steps and of the server

# Each cue alone is heard, and heard whole.
for cue in Start Right Wrong Perfect TryAgain; do
  len=${sounds_for[$cue]}
  record "heard-$cue" "$cue" "$(awk -v l="$len" 'BEGIN {printf "%d", l * 1000 + 500}')"
  expect_report "heard-$cue" "$cue Sounding"
  expect_between "heard-$cue" peak "$(peak "heard-$cue")" "$kMinPeak" 1
  expect_between "heard-$cue" "sound length" "$(sound_length "heard-$cue")" \
    "$(awk -v l="$len" -v t="$tolerance" 'BEGIN {print l - t}')" \
    "$(awk -v l="$len" -v t="$tolerance" 'BEGIN {print l + t}')"
done
start_len=${sounds_for[Start]}
wrong_len=${sounds_for[Wrong]}
perfect_len=${sounds_for[Perfect]}

# A second cue 0.2 s into the first is dropped: only the first is heard.
record dropped Start 200 Perfect 3000
expect_report dropped "Start Sounding" "Perfect DroppedBusy"
expect_between dropped "sound length" "$(sound_length dropped)" \
  "$(awk -v l="$start_len" -v t="$tolerance" 'BEGIN {print l - t}')" \
  "$(awk -v l="$start_len" -v t="$tolerance" 'BEGIN {print l + t}')"

# A cue after the first has ended is played: the sound runs from the start
# of the first to the end of the second.
gap_ms=800
record after Right "$gap_ms" Wrong 1200
expect_report after "Right Sounding" "Wrong Sounding"
after_len=$(awk -v g="$gap_ms" -v w="$wrong_len" 'BEGIN {print g / 1000 + w}')
expect_between after "sound length" "$(sound_length after)" \
  "$(awk -v l="$after_len" -v t="$tolerance" 'BEGIN {print l - t}')" \
  "$(awk -v l="$after_len" -v t="$tolerance" 'BEGIN {print l + t}')"

# StopSound 0.8 s into the fanfare: silence from there on. What the server
# still held buffered at the stop is dropped too, so the sound may end a
# little before the stop, never after it.
stop_ms=800
record stopped Perfect "$stop_ms" stop 2500
expect_report stopped "Perfect Sounding"
expect_between stopped peak "$(peak stopped)" "$kMinPeak" 1
expect_between stopped "sound length" "$(sound_length stopped)" \
  "$(awk -v s="$stop_ms" 'BEGIN {print s / 2000}')" \
  "$(awk -v s="$stop_ms" -v t="$tolerance" 'BEGIN {print s / 1000 + t}')"
echo "(the whole fanfare sounds $perfect_len s)"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all sound checks passed"

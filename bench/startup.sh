#!/usr/bin/env bash
# Start-up of the game against the floor (a Japanese Qt window of the same
# size and nothing else), under a private Xvfb and a private PulseAudio null
# sink. Each pair runs the floor, then the game twice:
#   floor:  exec to its first complete frame, peak RSS there and 1.5 s later
#   game:   exec to its first complete frame, peak RSS there
#   game:   again, Start clicked right at the frame, peak RSS 1.5 s later
# The first complete frame is the pixel in the middle of the left answer
# button turning yellow (the floor is yellow there too). The first pair is a
# warm-up and is not counted. Prints the medians and the medians of the
# per-pair ratios game / floor.
# Usage: bench/startup.sh [PAIRS (21)]   BUILD_DIR=build-bench by default.
#   GAME_RUN_DIR=DIR   the game of another build's run folder (an earlier
#                      commit's, say), against this tree's floor.
# Twenty counted pairs: single start-ups under Xvfb move by 10 % from run to
# run, and with ten pairs the median ratio still moved by some 5 %.
# A benchmark, not a test: it prints and asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${BUILD_DIR:-build-bench}")
pairs=${1:-21}

readonly kSettleMs=1500

scripts/install-deps.sh tests sound-server >/dev/null
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target suujinomori startup_floor startup_probe design_point >/dev/null
probe=$build/tests/window/startup_probe
# The middle of the left answer button and of the start button, from this
# tree's design table (a GAME_RUN_DIR game's too: its buttons must lie there).
frame_pixel=$("$build/tools/design_point" 'Command3(0)')
start_button=$("$build/tools/design_point" Command1)
readonly frame_pixel start_button
floor=$build/bench/startup_floor
game_dir=$(realpath -m "${GAME_RUN_DIR:-$build/run}")
game=$game_dir/suujinomori

source scripts/private_servers.sh
make_private_work
start_private_display "$work" || { echo "Xvfb did not start" >&2; exit 1; }
# A sound server of our own, so that the first cue really plays.
start_private_sound "$work" || { echo "PulseAudio did not start" >&2; exit 1; }

export XDG_DATA_HOME=$work/data
mkdir -p "$XDG_DATA_HOME"

# value KEY LINE: one figure of the probe's line.
value() { sed -n "s/.*\\b$1=\\([0-9.-]*\\).*/\\1/p" <<<"$2"; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

: >"$work/rows"
for ((i = 0; i < pairs; i++)); do
  f=$("$probe" --pixel "$frame_pixel" --after-ms "$kSettleMs" -- "$floor" 2>/dev/null)
  g=$(cd "$game_dir" && "$probe" --pixel "$frame_pixel" -- "$game" 2>/dev/null)
  c=$(cd "$game_dir" && "$probe" --pixel "$frame_pixel" --click "$start_button" --after-ms "$kSettleMs" \
        -- "$game" 2>/dev/null)
  [ "$i" -eq 0 ] && continue  # warm-up
  echo "$(value frame_ms "$f") $(value map_ms "$f") $(value hwm_frame_kb "$f") $(value hwm_after_kb "$f")" \
       "$(value frame_ms "$g") $(value map_ms "$g") $(value hwm_frame_kb "$g") $(value hwm_after_kb "$c")" \
       >>"$work/rows"
done

col() { awk -v c="$1" '{print $c}' "$work/rows" | median; }
ratio() { awk -v a="$1" -v b="$2" '{print $a / $b}' "$work/rows" | median; }
mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }

n=$(wc -l <"$work/rows")
echo "start-up, medians of $n pairs (after a warm-up pair); Xvfb, PulseAudio null sink"
printf '%-8s %12s %12s %18s %22s\n' program "first frame" "mapped" "peak RSS at frame" "peak 1.5 s after start"
printf '%-8s %9.1f ms %9.1f ms %15s MB %19s MB\n' floor "$(col 1)" "$(col 2)" "$(mb "$(col 3)")" "$(mb "$(col 4)")"
printf '%-8s %9.1f ms %9.1f ms %15s MB %19s MB\n' game "$(col 5)" "$(col 6)" "$(mb "$(col 7)")" "$(mb "$(col 8)")"
printf '%-8s %11.3fx %11.3fx %17.3fx %21.3fx\n' "ratio" "$(ratio 5 1)" "$(ratio 6 2)" "$(ratio 7 3)" "$(ratio 8 4)"
echo "(ratios: medians of the per-pair ratios game / floor; the last column against the floor's settled peak)"

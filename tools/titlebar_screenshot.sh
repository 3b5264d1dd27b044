#!/usr/bin/env bash
# Takes a screenshot of the game's window with its frame, as a window
# manager (openbox) draws it on a virtual X display, so that the window icon
# shows in the title bar: docs/screenshot-titlebar.png.
# Usage: tools/titlebar_screenshot.sh [RUN_DIR] [OUT_FILE]
#   RUN_DIR   the folder with the executable and oto/ (default build/run)
#   OUT_FILE  the picture (default docs/screenshot-titlebar.png)
# Needs the packages of scripts/packages/screenshot.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

run_dir=$(realpath "${1:-build/run}")
out=$(realpath -m "${2:-docs/screenshot-titlebar.png}")
program=suujinomori
title="すうじのもり"

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A copy of the run folder and a home of its own: nothing of a real home is
# read or written, and the record file is a fresh one.
cp -r "$run_dir" "$work/run"
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config
mkdir -p "$HOME"

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1024x700x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

(cd "$work/run" && exec "./$program") >"$work/program.log" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name "$title" | head -n 1)
sleep 1  # let the frame and the first paint land

# The client's place on the screen, widened by the frame openbox put around it.
info=$(xwininfo -id "$window")
X=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
WIDTH=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
HEIGHT=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
  sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
crop="$((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top))"
mkdir -p "$(dirname "$out")"
import -window root -crop "$crop" +repage "$out"
echo "wrote $out ($crop)"

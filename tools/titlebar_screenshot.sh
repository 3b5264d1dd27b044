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

source tools/screenshot_setup.sh

run_dir=$(realpath "${1:-build/run}")
out=$(realpath -m "${2:-docs/screenshot-titlebar.png}")

screenshot_setup "$run_dir" 1024x700
run_beside openbox >"$work/openbox.log" 2>&1
sleep 1
start_game_window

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

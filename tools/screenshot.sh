#!/usr/bin/env bash
# Takes screenshots of the game's window on a virtual X display:
# docs/screenshot.png (the narrow window right after start-up) and
# docs/screenshot-wide.png (the record panel shown by ticking its check box).
# Usage: tools/screenshot.sh [RUN_DIR] [OUT_DIR]
#   RUN_DIR  the folder with the executable and oto/ (default build/run)
#   OUT_DIR  where the pictures go (default docs)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/screenshot_setup.sh

run_dir=$(realpath "${1:-build/run}")
out_dir=$(realpath -m "${2:-docs}")
# The record-panel check box's mark, from the design table (design_point
# lies in the build folder's tools/, beside run/).
design_point=$run_dir/../tools/design_point
[ -x "$design_point" ] || { echo "screenshot.sh: build design_point first" >&2; exit 1; }
IFS=, read -r check_x check_y < <("$design_point" Check1)

mkdir -p "$out_dir"
screenshot_setup "$run_dir" 1280x800
start_game_window
import -window "$window" "$out_dir/screenshot.png"

xdotool mousemove --window "$window" "$check_x" "$check_y" click 1
sleep 1
import -window "$window" "$out_dir/screenshot-wide.png"

echo "wrote $out_dir/screenshot.png and $out_dir/screenshot-wide.png"

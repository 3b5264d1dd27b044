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
# Client point inside the record-panel check box.
check_x=480
check_y=168

mkdir -p "$out_dir"
screenshot_setup "$run_dir" 1280x800
start_game_window
import -window "$window" "$out_dir/screenshot.png"

xdotool mousemove --window "$window" "$check_x" "$check_y" click 1
sleep 1
import -window "$window" "$out_dir/screenshot-wide.png"

echo "wrote $out_dir/screenshot.png and $out_dir/screenshot-wide.png"

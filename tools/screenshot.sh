#!/usr/bin/env bash
# Takes screenshots of the game's window on a virtual X display:
# docs/screenshot.png (the narrow window right after start-up) and
# docs/screenshot-wide.png (the record panel shown by ticking its check box).
# Usage: tools/screenshot.sh [RUN_DIR] [OUT_DIR]
#   RUN_DIR  the folder with the executable and oto/ (default build/run)
#   OUT_DIR  where the pictures go (default docs)
set -euo pipefail
cd "$(dirname "$0")/.."

run_dir=$(realpath "${1:-build/run}")
out_dir=$(realpath -m "${2:-docs}")
program=${PROGRAM:-suujinomori}
title="すうじのもり"
# Client point inside the record-panel check box.
check_x=480
check_y=168

mkdir -p "$out_dir"
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The program runs from a copy of its folder, so its record file is a fresh one.
cp -r "$run_dir" "$work/run"

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$work/run" && exec "./$program") >"$work/program.log" 2>&1 &
pids+=($!)

window=$(timeout 20 xdotool search --sync --name "$title" | head -n 1)
sleep 1  # let the first paint finish
import -window "$window" "$out_dir/screenshot.png"

xdotool mousemove --window "$window" "$check_x" "$check_y" click 1
sleep 1
import -window "$window" "$out_dir/screenshot-wide.png"

echo "wrote $out_dir/screenshot.png and $out_dir/screenshot-wide.png"

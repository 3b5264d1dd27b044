# Sourced by the screenshot tools, from the top of the tree: the game from a
# fresh copy of its run folder, with a home of its own (nothing of a real
# home is read or written, and the record file is a fresh one), on a virtual
# X display of its own. Everything goes when the tool ends.
#   screenshot_setup RUN_DIR SCREEN   SCREEN as 1280x800; exports DISPLAY
#   start_game_window                 the game on the display; sets window
source scripts/private_servers.sh

readonly kGameTitle="すうじのもり"
screenshot_pids=()

end_screenshot_setup() {
  local pid
  for pid in "${screenshot_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_private_servers
  rm -rf "$work"
}

screenshot_setup() {
  work=$(mktemp -d)
  trap end_screenshot_setup EXIT
  cp -r "$1" "$work/run"
  export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config
  mkdir -p "$HOME"
  start_private_display "$work" "$2" || { echo "Xvfb did not start" >&2; exit 1; }
}

# Runs a program in the background for as long as the tool runs.
run_beside() {
  "$@" &
  screenshot_pids+=($!)
}

start_game_window() {
  run_beside env -C "$work/run" ./suujinomori >"$work/program.log" 2>&1
  # shellcheck disable=SC2034  # read by the tool that sourced this
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "$kGameTitle" | head -n 1)
  sleep 1  # let the first paint land
}

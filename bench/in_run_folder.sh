# Sourced by the benchmarks that play in the real window: builds the named
# benchmark and the cues in $BUILD_DIR (build), sets $bench to the program
# and moves into the run folder, where the cues are found and played.
in_run_folder() {
  local build=${BUILD_DIR:-build}
  cmake --build "$build" --target "$1" oto >/dev/null
  bench=$(realpath "$build/bench/$1")
  cd "$build/run"
}

# Sourced by the real-sound tests: how they skip, and the audible length
# of a WAV file (which needs $work, a scratch folder, and $kSilence, the
# level below which a sample counts as silence, e.g. 0.1%).

# shellcheck source=tests/window/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/skip.sh"

# Seconds from the first to the last sample above the silence level.
sound_length_of() {
  local trimmed=$work/trimmed.wav
  rm -f "$trimmed"
  sox "$1" "$trimmed" silence 1 0.002 "$kSilence" reverse silence 1 0.002 "$kSilence" reverse \
    2>/dev/null
  local s
  s=$(soxi -D "$trimmed" 2>/dev/null)
  echo "${s:-0}"
}

#!/usr/bin/env bash
# Checks the installed program, in a temporary prefix or where it is:
#   - every file lands where the layout puts it;
#   - desktop-file-validate prints no error or warning (it exits 0 even on
#     errors, so its output is read); appstreamcli validate --no-net reports
#     no error, warning or info but those its version is known to give;
#   - appstreamcli compose, as a software centre's catalog is made, keeps
#     the Japanese description (it drops a translation that leaves a
#     paragraph out);
#   - --version and --help answer with no display at all;
#   - the running window's WM_CLASS class is the entry's StartupWMClass;
#   - started from another folder (working directory = a fresh home, as a
#     desktop menu starts it), the program loads its installed sound module,
#     and a click on the start button plays the start cue from the installed
#     data folder (strace shows the files opened);
#   - the installed program creates nothing beside itself and keeps its
#     record in $XDG_DATA_HOME/<program>/.
# Every start has HOME and XDG_DATA_HOME inside the temporary folder.
# DRILL_INSTALL_LICENSE=OFF: the build installs no licence file.
# Usage: install_test.sh BUILD BINDIR DATADIR PROGRAM APP_ID VERSION MODULE DESIGN_POINT
#        install_test.sh --installed PREFIX BINDIR DATADIR PROGRAM APP_ID VERSION MODULE DESIGN_POINT
#   The first installs the build folder BUILD into a temporary prefix; the
#   second checks what is installed under PREFIX (/usr for the Debian
#   package: autopkgtest) and changes nothing there. MODULE: the sound
#   module's installed path under the prefix. DESIGN_POINT: the
#   tools/design_point program, which gives the start button's place from
#   the design table (the build's, or one built from the source).
set -uo pipefail

mode=prefix
if [ "${1:-}" = --installed ]; then
  mode=installed
  shift
fi
[ $# -eq 8 ] || {
  echo "usage: $0 [--installed] BUILD|PREFIX BINDIR DATADIR PROGRAM APP_ID VERSION MODULE DESIGN_POINT" >&2
  exit 2
}
build=$1 bindir=$2 datadir=$3 program=$4 app_id=$5 version=$6 module=$7 design_point=$8

readonly kTitle="すうじのもり"
# xdotool matches a Japanese title in a UTF-8 locale only, whatever the
# caller's (a buildd may build with LC_ALL=C).
export LC_ALL=C.UTF-8
# Client point of the start button's centre, from the design table.
IFS=, read -r kStartX kStartY < <("$design_point" Command1)
[ -n "${kStartY:-}" ] || { echo "FAIL: no start button from $design_point"; exit 1; }
readonly kStartX kStartY
readonly kRunSeconds=1.5
readonly kCues=(ata_a03.wav ata_a10.wav muci_fan_10.wav ta_ge_quiz_no02.wav ta_ge_quiz_yes02.wav)
readonly kIconSizes=(16 24 32 48 64 128 256)
readonly kRecordFile=48216.rnk

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

for tool in desktop-file-validate appstreamcli strace Xvfb xdotool xdpyinfo xprop pgrep; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

if [ "$mode" = prefix ]; then
  prefix=$work/prefix
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
else
  prefix=$(realpath "$build")
fi
exe=$prefix/$bindir/$program
echo "checking the program installed under $prefix"

# --- the files
expected=("$bindir/$program" "$module" "share/applications/$app_id.desktop"
          "share/metainfo/$app_id.metainfo.xml" "share/icons/hicolor/scalable/apps/$app_id.svg"
          "share/man/man6/$program.6.gz")
for cue in "${kCues[@]}"; do expected+=("$datadir/oto/$cue"); done
for size in "${kIconSizes[@]}"; do expected+=("share/icons/hicolor/${size}x$size/apps/$app_id.png"); done
for f in "${expected[@]}"; do
  [ -f "$prefix/$f" ] || fail "missing $f"
done
# The licence: the file itself, or a Debian package's copyright file; none
# in a prefix of a build that leaves it out for the package's copyright
# file (DRILL_INSTALL_LICENSE=OFF, as debian/rules builds).
if [ "$mode" = installed ] || [ "${DRILL_INSTALL_LICENSE:-ON}" != OFF ]; then
  [ -f "$prefix/share/doc/$program/LICENSE" ] || [ -f "$prefix/share/doc/$program/copyright" ] ||
    fail "neither share/doc/$program/LICENSE nor share/doc/$program/copyright"
fi
[ -x "$exe" ] || fail "$exe is not executable"
gzip -t "$prefix/share/man/man6/$program.6.gz" || fail "the manual page is not gzip"
echo "checked $((${#expected[@]} + 1)) installed files"
# What lies beside the program before it ever ran; only the program itself
# in a prefix of its own.
beside_before=$(ls -A "$prefix/$bindir")
[ "$mode" = installed ] || [ "$beside_before" = "$program" ] ||
  fail "the install put more than the program in $bindir/: $(tr '\n' ' ' <<<"$beside_before")"

# --- validators
desktop_out=$(desktop-file-validate "$prefix/share/applications/$app_id.desktop" 2>&1)
echo "desktop-file-validate: ${desktop_out:-(nothing)}"
if grep -Eq '(error|warning):' <<<"$desktop_out"; then
  fail "desktop-file-validate reports an error or a warning"
else
  ok "desktop entry: no error, no warning"
fi

# What appstreamcli may report and cannot be cleared, by the validator's own
# version (a release's code name says nothing of it: unstable's changes):
# "FIRST BEFORE ISSUE", the issue given from version FIRST up to, not
# including, BEFORE (- for no end). Every other info, warning or error fails;
# pedantic notes are not shown.
readonly allowed_appstream=(
  # 0.16 does not know <developer id=...>, the form 1.0 asks for in place of
  # the <developer_name> it calls deprecated.
  "0 1.0 I:unknown-tag"
  # No homepage exists; 1.0 asks for one, and a made-up address would be worse.
  "1.0 - W:url-homepage-missing"
)
appstream_version=$(appstreamcli --version 2>&1 | grep -oE '[0-9]+\.[0-9]+(\.[0-9]+)?' | head -n 1)
allowed=" "
for entry in "${allowed_appstream[@]}"; do
  read -r first before issue <<<"$entry"
  dpkg --compare-versions "$appstream_version" ge "$first" || continue
  [ "$before" = - ] || dpkg --compare-versions "$appstream_version" lt "$before" || continue
  allowed+="$issue "
done
appstream_out=$(appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" 2>&1)
appstream_rc=$?
echo "$appstream_out"
echo "appstreamcli ${appstream_version:-(no version)}, allowed:${allowed% }"
grep -Eq '^.*Validation (was successful|failed)' <<<"$appstream_out" ||
  fail "appstreamcli printed no verdict"
# An issue line reads "L: ID:LINE: TAG [DETAIL]".
unexpected=$(sed -nE 's/^([EWI]): [^:]+:[^:]*: ([a-z0-9-]+).*/\1:\2/p' <<<"$appstream_out" |
  while read -r issue; do [[ $allowed == *" $issue "* ]] || echo "$issue"; done)
if [ -n "$unexpected" ]; then
  fail "appstreamcli reports what its version does not allow: $(tr '\n' ' ' <<<"$unexpected")"
elif [ "$appstream_rc" -ne 0 ] && [[ $allowed != *" W:"* ]]; then
  fail "appstreamcli validate exited $appstream_rc"
else
  ok "metainfo: nothing beyond the allowed issues of AppStream $appstream_version"
fi

# The catalog a software centre shows, made as a distribution makes it: the
# component must be in it with its Japanese description, paragraph for
# paragraph.
appstreamcli compose --no-net --origin=check --prefix=/ --components="$app_id" \
  --result-root="$work/compose" "$prefix" >"$work/compose.log" 2>&1
catalog=$(find "$work/compose" -name 'check.xml.gz' 2>/dev/null | head -n 1)
if [ -z "$catalog" ]; then
  cat "$work/compose.log"
  fail "appstreamcli compose made no catalog (it comes with appstream-compose)"
else
  # The paragraphs of the component's own description, untranslated and
  # Japanese (the releases' descriptions come after <releases>).
  read -r paragraphs paragraphs_ja < <(zcat "$catalog" | awk '
    /<releases>/ { exit }
    /<description xml:lang="ja">/ { lang = "ja"; next }
    /<description>/ { lang = "C"; next }
    /<\/description>/ { lang = ""; next }
    lang { n[lang] += gsub(/<p>/, "<p>") }
    END { print n["C"] + 0, n["ja"] + 0 }')
  if [ "$paragraphs" -gt 0 ] && [ "$paragraphs_ja" -eq "$paragraphs" ]; then
    ok "appstreamcli compose keeps the Japanese description: $paragraphs_ja of $paragraphs paragraphs"
  else
    cat "$work/compose.log"
    fail "the composed catalog's description: $paragraphs paragraphs, $paragraphs_ja in Japanese"
  fi
fi

# --- --version and --help with no display
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home"
           XDG_DATA_HOME="$work/home/data")
mkdir -p "$work/home"
out=$("${nodisplay[@]}" "$exe" --version 2>&1)
rc=$?
[ "$rc" -eq 0 ] && [ "$out" = "$program $version" ] && ok "--version: $out" ||
  fail "--version gave '$out' (exit $rc)"
out=$("${nodisplay[@]}" "$exe" --help 2>&1)
rc=$?
[ "$rc" -eq 0 ] && grep -q -- "--version" <<<"$out" && ok "--help: exit 0" ||
  fail "--help gave '$out' (exit $rc)"

# --- started from a home folder: the start cue comes from the installed data
home=$work/menu-home
mkdir -p "$home"
display=":$((500 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
(cd "$home" && exec env DISPLAY="$display" HOME="$home" XDG_DATA_HOME="$home/data" \
   QT_QPA_PLATFORM=xcb strace -f -qq -e trace=openat -o "$work/open.trace" "$exe") \
  >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
window=$(DISPLAY=$display timeout 20 xdotool search --sync --name "$kTitle" | head -n 1)
if [ -z "$window" ]; then
  cat "$work/program.log"
  fail "no window appeared"
else
  sleep 0.5
  # The shell matches a window to its menu entry by the class of WM_CLASS.
  wm_class=$(DISPLAY=$display xprop -id "$window" WM_CLASS)
  window_class=$(sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p' <<<"$wm_class")
  entry_class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$app_id.desktop")
  [ -n "$window_class" ] && [ "$window_class" = "$entry_class" ] &&
    ok "the window's class '$window_class' is the entry's StartupWMClass" ||
    fail "$wm_class against StartupWMClass=$entry_class"
  DISPLAY=$display xdotool mousemove --window "$window" "$kStartX" "$kStartY" click 1
  sleep 1
fi
# strace's child is the program; strace ends with it.
traced=$(pgrep -P "$program_pid")
[ -n "$traced" ] && kill "$traced" 2>/dev/null
timeout 10 tail --pid="$program_pid" -f /dev/null || kill -KILL "$program_pid" 2>/dev/null
if grep -E "\"[^\"]*/$module\", O_RDONLY[^)]*\) = [0-9]+" "$work/open.trace" >/dev/null; then
  ok "the sound module was loaded from the install"
else
  fail "the sound module was not opened from <prefix>/$module"
fi
start_cue="$datadir/oto/${kCues[0]}"
if grep -E "\"[^\"]*/$start_cue\", O_RDONLY[^)]*\) = [0-9]+" "$work/open.trace" >/dev/null; then
  ok "the start cue was opened from the installed data folder:"
  grep -oE "\"[^\"]*/$start_cue\"" "$work/open.trace" | sort -u
else
  grep -E '\.wav' "$work/open.trace"
  fail "the start cue was not opened from <prefix>/$datadir/oto"
fi

# --- the record file: per-user folder, nothing beside the program
data_home=$work/offscreen-home/data
mkdir -p "$data_home"
(cd "$work/offscreen-home" && exec env HOME="$work/offscreen-home" XDG_DATA_HOME="$data_home" \
   QT_QPA_PLATFORM=offscreen "$exe") >"$work/offscreen.log" 2>&1 &
offscreen_pid=$!
pids+=($offscreen_pid)
sleep "$kRunSeconds"
kill "$offscreen_pid" 2>/dev/null
wait "$offscreen_pid" 2>/dev/null
beside=$(ls -A "$prefix/$bindir")
[ "$beside" = "$beside_before" ] && ok "nothing created beside the program in $bindir/" ||
  fail "new files beside the program: $(comm -13 <(echo "$beside_before") <(echo "$beside") | tr '\n' ' ')"
[ -f "$data_home/$program/$kRecordFile" ] &&
  ok "record file in \$XDG_DATA_HOME/$program/$kRecordFile" ||
  { cat "$work/offscreen.log"; fail "no $kRecordFile in \$XDG_DATA_HOME/$program/"; }

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all install checks passed"

#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# skipping those already present. Uses sudo when not root.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-multimedia-dev libgl-dev
  fonts-monapo fonts-ipafont-gothic fonts-noto-cjk
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(libgtest-dev xvfb xdotool x11-utils imagemagick pulseaudio pulseaudio-utils sox)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Renders the icon's PNG sizes from the SVG into png/<size>/ (rsvg-convert,
# package librsvg2-bin). The PNGs are kept in the repository, so building
# needs no SVG renderer; run this again after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")"
id=jp.suujinomori.Suujinomori
for size in 16 24 32 48 64 128 256; do
  mkdir -p "png/$size"
  rsvg-convert -w "$size" -h "$size" "$id.svg" -o "png/$size/$id.png"
done

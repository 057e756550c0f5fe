#!/usr/bin/env bash
# Regenerates the Windows program icon orvanto.ico from the program's own SVG
# (src/app/resources/orvanto.svg): one image each of 16, 24, 32, 48 and 256 pixels, 32-bit
# with alpha; the 256-pixel image is stored as PNG, as Windows expects for that size.
# Needs the Debian packages librsvg2-bin (rsvg-convert) and icoutils (icotool).
#
#   bash src/app/win32/make_icon.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
svg="$here/../resources/orvanto.svg"
ico="$here/orvanto.ico"

for tool in rsvg-convert icotool; do
  command -v "$tool" >/dev/null || { echo "make_icon.sh: $tool is missing (apt-get install librsvg2-bin icoutils)" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pngs=()
for size in 16 24 32 48; do
  rsvg-convert --width "$size" --height "$size" --format png -o "$work/$size.png" "$svg"
  pngs+=("$work/$size.png")
done
rsvg-convert --width 256 --height 256 --format png -o "$work/256.png" "$svg"

icotool --create --output "$work/orvanto.ico" "${pngs[@]}" --raw="$work/256.png"
mv "$work/orvanto.ico" "$ico"
icotool --list "$ico"

#!/usr/bin/env bash
# Draws tobrel's icon, a small popup menu with its chosen entry lit, at 16,
# 32 and 48 pixels from rectangles, and packs the three as PNG images into
# tobrel.ico beside this script. The build takes the committed tobrel.ico;
# run this (ImageMagick) only to redraw it. The same tools give the same
# bytes: no time stamps or other chunks are written.
#
#   bash src/resources/make_icon.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

ink='#3c3c3c' paper='#ffffff' lit='#2f6fd0'

# SIZE, then the drawing: "COLOUR x0,y0 x1,y1" rectangles, corners included,
# each over the ones before it, on a transparent square.
draw() {
  local size="$1" args=() colour corners
  shift
  for rect in "$@"; do
    read -r colour corners <<<"$rect"
    args+=(-fill "$colour" -draw "rectangle ${corners/ / }")
  done
  # A palette of the four colours, no antialiasing: each image is about
  # 150 bytes, so the icon costs the exe's size guard little.
  convert -size "${size}x${size}" xc:none +antialias "${args[@]}" -strip \
    -define png:exclude-chunks=date,time -define png:compression-level=9 \
    -define png:compression-filter=0 "PNG8:$work/$size.png"
}

# Outline, paper, two words, the separator, the lit entry and one more.
draw 16 "$ink 2,1 13,14" "$paper 3,2 12,13" "$ink 4,3 10,3" "$ink 4,5 8,5" \
  "$lit 3,7 12,10" "$paper 4,8 10,9" "$ink 4,12 9,12"
draw 32 "$ink 5,2 26,29" "$paper 6,3 25,28" "$ink 8,6 21,7" "$ink 8,10 18,11" \
  "$ink 7,14 24,14" "$lit 6,17 25,22" "$paper 8,19 22,20" "$ink 8,25 19,26"
draw 48 "$ink 8,3 39,44" "$paper 10,5 37,42" "$ink 13,9 31,11" "$ink 13,15 26,17" \
  "$ink 12,21 35,21" "$lit 10,25 37,33" "$paper 13,28 33,30" "$ink 13,37 28,39"

# The icon file: a directory of three entries, then the PNG images.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16)); }
sizes=(16 32 48)
{
  le16 0; le16 1; le16 ${#sizes[@]}
  offset=$((6 + 16 * ${#sizes[@]}))
  for size in "${sizes[@]}"; do
    bytes=$(stat -c %s "$work/$size.png")
    # Width, height, no palette count, reserved, 1 plane, 32 bits a pixel
    # once decoded, the image's size and where it starts.
    printf "\\x$(printf %02x "$size")\\x$(printf %02x "$size")\\x00\\x00"
    le16 1; le16 32; le32 "$bytes"; le32 "$offset"
    offset=$((offset + bytes))
  done
  for size in "${sizes[@]}"; do cat "$work/$size.png"; done
} >"$here/tobrel.ico"
for size in "${sizes[@]}"; do
  echo "icon: ${size}x${size} $(stat -c %s "$work/$size.png") bytes"
done
echo "icon: $here/tobrel.ico ($(stat -c %s "$here/tobrel.ico") bytes)"

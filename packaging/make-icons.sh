#!/bin/bash
# Renders the window's program icon (app/pictures/program_icon.xpm, 32 x 32) as the PNG files the
# desktop's icon theme takes: itself and whole-number enlargements, each pixel a square block, so
# the 16-colour drawing stays crisp. Run by hand when the icon changes; the PNG files are committed
# and .ci/run checks that they still match the drawing.
set -euo pipefail
cd "$(dirname "$0")"
out=${1:-icons}
mkdir -p "$out"
for size in 32 64 128 256; do
  convert ../app/pictures/program_icon.xpm -filter point -resize "${size}x${size}" \
    -define png:color-type=6 -strip "$out/brisvane-$size.png"
done

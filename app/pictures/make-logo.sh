#!/bin/bash
# Draws logo.jpg, the maker's logo in the right-hand panel (130 x 60), with ImageMagick.
# Run by hand when the logo changes; the JPEG is committed.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 130x60 gradient:'#102a6b'-'#3d7fd6' \
  -fill '#ffd23f' -draw "polygon 8,46 20,14 32,46" -fill '#e8452c' -draw "circle 20,34 20,40" \
  -font /usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf -pointsize 24 \
  -fill white -annotate +38+32 'Quorrel' \
  -font /usr/share/fonts/truetype/arphic/uming.ttc -pointsize 12 -fill '#ffd23f' -annotate +40+50 '软件工作室' \
  -strip -quality 85 -sampling-factor 4:2:0 logo.jpg

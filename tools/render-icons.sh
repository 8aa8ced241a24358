#!/usr/bin/env bash
# Renders the PNG sizes of the program's icons, the toolbar buttons' pictures and
# the logo from the drawings in data/icons (ImageMagick; rsvg-convert from
# librsvg2-bin for the buttons). The PNGs are committed; run this after changing a
# drawing. Their rows are stored without a filter (png-plain-rows.py), which the
# program's start decodes fastest.
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
# The logo's lettering: the program's name and version as the build names them.
title=$(sed -n 's/^project(\([A-Za-z]*\) VERSION \([0-9.]*\).*/\1 \2/p' ../../CMakeLists.txt)
for name in program summary account; do
  for size in 16 32 48 256; do
    convert -background none -density $((96 * size / 64)) "$name.svg" -resize "${size}x${size}" \
      -depth 8 "PNG32:$name-$size.png"
  done
done
# The buttons' pictures are drawn on a 16-pixel grid, so that at the toolbar's size
# every line falls on whole pixels; rendered at each size directly, they stay sharp.
for name in new open save properties print logout undo redo entry-add entry-edit \
            entry-remove summary-open chart info; do
  for size in 16 32 48 256; do
    rsvg-convert -w "$size" -h "$size" "$name.svg" -o "$name-$size.png"
  done
done
# The tip of the day's bulb, at the size its window shows.
convert -background none -density 72 tip.svg -resize 48x48 -depth 8 PNG32:tip-48.png
# The logo's vertical lettering is drawn directly: ImageMagick's own SVG renderer turns
# rotated text the wrong way.
convert -size 37x220 xc:'#1f7a4d' -fill '#186440' -draw 'rectangle 0,110 36,219' \
  -fill '#f2c230' -stroke '#8a6400' -strokewidth 2 -draw 'circle 18.5,22 18.5,10' \
  -stroke none -fill '#8a6400' -draw 'path "M14 15 h9 v3 h-6 v3 h5 v3 h-5 v6 h-3 z"' \
  -fill white -font DejaVu-Sans-Bold -pointsize 19 -annotate 270x270+26+208 "$title" \
  -depth 8 PNG32:logo.png
python3 ../../tools/png-plain-rows.py ./*.png

#!/usr/bin/env bash
# How the resource images were drawn (ImageMagick). Run from this folder to redraw them.
set -euo pipefail
cd "$(dirname "$0")/images"
convert -size 64x64 xc:none -fill '#2b6cb0' -draw 'roundrectangle 2,2 61,61 12,12' -fill white \
  -font DejaVu-Sans-Bold -pointsize 40 -gravity center -annotate +0+2 'V' desk_icon.png
# The shadow corner lies at (261,57)-(284,80): dark towards its bottom-right, white outside.
convert -size 300x100 xc:white \( -size 48x48 radial-gradient:'#909090'-white -crop 24x24+0+0 +repage \) \
  -geometry +261+57 -composite -type TrueColor sprite.png
convert -size 800x600 gradient:'#2a2d34'-'#1b1d22' background.png
convert -size 200x48 xc:none -fill '#e2e8f0' -font DejaVu-Sans-Bold -pointsize 30 -gravity west -annotate +4+0 'VELMORA' logo.png
for n in close cancel uninstall; do
  convert -size 24x24 xc:none -stroke '#cbd5e0' -strokewidth 2 -draw 'line 6,6 18,18' -draw 'line 18,6 6,18' btn_$n.png
done

#!/bin/sh
# Draws our own splash picture and application icons with ImageMagick. Run from assets/.
set -eu
FONTS=/usr/share/fonts/truetype
TITLE=$FONTS/crosextra/Caladea-Bold.ttf
TEXT=$FONTS/crosextra/Carlito-Regular.ttf
BOLD=$FONTS/crosextra/Carlito-Bold.ttf
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A page with a folded corner and text lines; $1 output, $2 tag colour, $3 tag text.
page() {
  convert -size 96x124 xc:none \
    -fill white -stroke '#c9d6e3' -strokewidth 1 \
    -draw "path 'M 4,2 L 70,2 L 92,24 L 92,120 L 4,120 Z'" \
    -fill '#dfe8f1' -draw "path 'M 70,2 L 70,24 L 92,24 Z'" \
    -stroke '#b7c6d6' -strokewidth 3 \
    -draw "line 16,40 78,40" -draw "line 16,52 78,52" -draw "line 16,64 70,64" \
    -draw "line 16,76 78,76" -draw "line 16,88 58,88" \
    -stroke none -fill "$2" -draw "roundrectangle 10,96 60,114 3,3" \
    -fill white -font "$BOLD" -pointsize 13 -annotate +17+110 "$3" \
    "$1"
}
page "$tmp/rtf.png" '#5b8fc7' 'RTF'
page "$tmp/pdf.png" '#e4572e' 'PDF'

# Soft shadows under both pages.
convert "$tmp/rtf.png" -background black -shadow 45x4+3+4 "$tmp/rtf-shadow.png"
convert "$tmp/pdf.png" -background black -shadow 45x4+3+4 "$tmp/pdf-shadow.png"

convert -size 480x300 -define gradient:direction=SouthEast gradient:'#14304d'-'#2b7aa6' \
  \( -size 480x300 xc:none -fill '#ffffff10' -draw "circle 420,40 420,210" \
     -fill '#ffffff0c' -draw "circle 470,260 470,360" \) -composite \
  "$tmp/rtf-shadow.png" -geometry +302+56 -composite \
  "$tmp/rtf.png" -geometry +306+58 -composite \
  "$tmp/pdf-shadow.png" -geometry +360+112 -composite \
  "$tmp/pdf.png" -geometry +364+114 -composite \
  -fill none -stroke '#f4a261' -strokewidth 3 \
  -draw "path 'M 338,196 Q 338,232 364,236'" \
  -fill '#f4a261' -stroke none -draw "polygon 360,229 370,236 360,243" \
  -fill white -font "$TITLE" -pointsize 56 -annotate +34+136 'Vellumor' \
  -fill '#f4a261' -draw "rectangle 38,154 118,157" \
  -fill '#d6e6f3' -font "$TEXT" -pointsize 20 -annotate +38+188 'RTF documents to PDF files,' \
  -annotate +38+212 'a whole batch at a time.' \
  -fill '#9fbdd6' -font "$TEXT" -pointsize 13 -annotate +38+262 'Version 0.1' \
  -depth 8 -strip Splash/vellumor-splash.png

# The icon: a rounded tile with a page whose corner turns into a PDF tag.
convert -size 256x256 xc:none \
  \( -size 232x232 -define gradient:direction=SouthEast gradient:'#1b4066'-'#2f86b5' \
     \( -size 232x232 xc:black -fill white -draw "roundrectangle 0,0 231,231 44,44" \) \
     -alpha off -compose CopyOpacity -composite \) -geometry +12+12 -compose Over -composite \
  -fill white -stroke none -draw "path 'M 70,40 L 158,40 L 194,76 L 194,214 L 70,214 Z'" \
  -fill '#cfdeeb' -draw "path 'M 158,40 L 158,76 L 194,76 Z'" \
  -stroke '#9fb6cb' -strokewidth 9 -draw "line 92,98 172,98" -draw "line 92,124 172,124" \
  -draw "line 92,150 150,150" \
  -stroke none -fill '#e4572e' -draw "roundrectangle 112,166 222,214 10,10" \
  -fill white -font "$BOLD" -pointsize 38 -annotate +128+203 'PDF' \
  -strip "$tmp/icon-256.png"
for size in 256 128 48; do
  convert "$tmp/icon-256.png" -filter Lanczos -resize ${size}x${size} -depth 8 -strip icons/vellumor-$size.png
done
# At 32 pixels the text lines would smear: a simpler drawing of the same tile.
convert -size 32x32 xc:none \
  \( -size 30x30 -define gradient:direction=SouthEast gradient:'#1b4066'-'#2f86b5' \
     \( -size 30x30 xc:black -fill white -draw "roundrectangle 0,0 29,29 6,6" \) \
     -alpha off -compose CopyOpacity -composite \) -geometry +1+1 -compose Over -composite \
  -fill white -draw "path 'M 9,5 L 20,5 L 24,9 L 24,27 L 9,27 Z'" \
  -fill '#cfdeeb' -draw "path 'M 20,5 L 20,9 L 24,9 Z'" \
  -fill '#9fb6cb' -draw "rectangle 12,12 21,13" -draw "rectangle 12,16 21,17" \
  -fill '#e4572e' -draw "rectangle 14,20 28,26" \
  -depth 8 -strip icons/vellumor-32.png

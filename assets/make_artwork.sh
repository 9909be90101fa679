#!/usr/bin/env bash
# Regenerates the launcher artwork from scratch with ImageMagick:
#   edition1.jpg  1500x1875  night realm: ringed moon, spires, misty lake
#   edition2.jpg  1024x768   ember desert in the top-left 800x598, flat magenta
#                            (255,0,255) everywhere else
#   icon.bmp      48x125     emblem, 8-bit palette, uncompressed BMP3
#   icon.ico      48x125     the same emblem as a Windows icon (8-bit palette)
#   icon.png      128x128    the same emblem centred on transparency: the
#                            desktop menu's icon, which must be square
#
# Nothing random is used (star positions come from a fixed LCG), so a re-run
# reproduces the same bytes for a given ImageMagick/libjpeg build.
#
# Usage: assets/make_artwork.sh [output-dir]   (default: the script's directory)
set -euo pipefail
# Decimal points in awk/sox numbers must not depend on the user's locale.
export LC_ALL=C

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here}"
mkdir -p "$out"

command -v convert >/dev/null || { echo "ImageMagick 'convert' is required" >&2; exit 1; }

fontdir=/usr/share/fonts/truetype/dejavu
serif_bold="$fontdir/DejaVuSerif-Bold.ttf"
sans_bold="$fontdir/DejaVuSans-Bold.ttf"
for f in "$serif_bold" "$sans_bold"; do
  [[ -r $f ]] || { echo "missing font $f (apt-get install fonts-dejavu-core)" >&2; exit 1; }
done

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Same encoder settings for both JPEGs: baseline, 4:2:0, no metadata, so the
# launcher's loader sees the most ordinary kind of JPEG there is.
jpeg_opts=(-strip -interlace none -sampling-factor '2x2,1x1,1x1' -quality 85)

# Prints "count" ImageMagick draw primitives for small stars inside the box
# x0..x1, y0..y1. Park-Miller LCG: exact in awk's doubles, same on every awk.
stars() {
  local seed=$1 count=$2 x0=$3 y0=$4 x1=$5 y1=$6
  awk -v s="$seed" -v n="$count" -v x0="$x0" -v y0="$y0" -v x1="$x1" -v y1="$y1" '
    function rnd() { s = (s * 16807) % 2147483647; return s / 2147483647 }
    BEGIN {
      for (i = 0; i < n; i++) {
        x = int(x0 + rnd() * (x1 - x0)); y = int(y0 + rnd() * (y1 - y0))
        r = 0.8 + rnd() * rnd() * 3.2
        v = 150 + int(rnd() * 105); t = int(rnd() * 3)
        if (t == 0)      c = sprintf("rgb(%d,%d,%d)", v, v, 255)
        else if (t == 1) c = sprintf("rgb(%d,%d,%d)", 255, v, v - 20)
        else             c = sprintf("rgb(%d,%d,%d)", v, 255, 255)
        printf "fill %s circle %d,%d %.1f,%d ", c, x, y, x + r, y
      }
    }'
}

# ---------------------------------------------------------------- edition 1
make_edition1() {
  local W=1500 H=1875
  # Sky, horizon glow and the misty lake as stacked vertical gradients. The
  # lake stays in the 55..90 range so both light-grey menu text and the
  # dark-blue caption read on it in the lower-left corner.
  convert \
    -size ${W}x760 gradient:'#0e0b2a'-'#1d2756' \
    -size ${W}x420 gradient:'#1d2756'-'#3d6a7e' \
    -size ${W}x80  gradient:'#3d6a7e'-'#4a5c6c' \
    -size ${W}x615 gradient:'#4a5a66'-'#3e3c4a' \
    -append "$tmp/e1_sky.miff"

  # Drifting nebula: a few big, soft, translucent blobs.
  convert -size ${W}x${H} xc:none \
    -fill 'rgba(120,60,170,0.55)' -draw 'ellipse 380,420 420,170 0,360' \
    -fill 'rgba(40,140,160,0.45)' -draw 'ellipse 1150,260 380,120 0,360' \
    -fill 'rgba(150,70,140,0.35)' -draw 'ellipse 700,900 520,140 0,360' \
    -blur 0x70 "$tmp/e1_nebula.miff"

  # Stars above the horizon only; the moon and title are drawn over them.
  local star_draw
  star_draw="$(stars 20240611 260 10 10 1490 1080)"
  convert -size ${W}x${H} xc:none -draw "$star_draw" "$tmp/e1_stars.miff"
  convert "$tmp/e1_stars.miff" -blur 0x4 "$tmp/e1_stars_glow.miff"

  # The moon is a perfect circle so that squeezing the picture into the
  # launcher window shows up as an obvious ellipse.
  local mx=1040 my=560 mr=300
  convert -size ${W}x${H} xc:none \
    -fill 'rgba(180,220,255,0.55)' -draw "circle $mx,$my $((mx + mr + 60)),$my" \
    -blur 0x60 "$tmp/e1_moon_glow.miff"
  convert -size $((2 * mr))x$((2 * mr)) radial-gradient:'#f4f0ff'-'#7f8fc0' \
    -fill 'rgba(90,100,150,0.35)' \
    -draw 'circle 200,180 240,180' -draw 'circle 380,330 445,330' \
    -draw 'circle 250,430 280,430' -draw 'circle 430,160 450,160' \
    -draw 'circle 150,330 168,330' -draw 'circle 330,500 350,500' \
    \( -size $((2 * mr))x$((2 * mr)) xc:none -fill 'rgba(30,30,80,0.45)' \
       -draw "circle $((mr + 120)),$((mr + 60)) $((mr + 120 + mr)),$((mr + 60))" -blur 0x40 \) \
    -composite \
    \( -size $((2 * mr))x$((2 * mr)) xc:black -fill white \
       -draw "circle $mr,$mr $((2 * mr - 1)),$mr" \) \
    -alpha off -compose CopyOpacity -composite "$tmp/e1_moon.miff"
  # Ring: a thin tilted ellipse; the half behind the disc is hidden by
  # drawing the disc after the back half.
  convert -size ${W}x${H} xc:none -stroke 'rgba(230,210,170,0.85)' -strokewidth 9 -fill none \
    -draw "translate $mx,$my rotate -18 ellipse 0,0 520,95 180,360" "$tmp/e1_ring_back.miff"
  convert -size ${W}x${H} xc:none -stroke 'rgba(240,220,180,0.95)' -strokewidth 11 -fill none \
    -draw "translate $mx,$my rotate -18 ellipse 0,0 520,95 0,180" \
    -stroke 'rgba(200,170,130,0.5)' -strokewidth 4 \
    -draw "translate $mx,$my rotate -18 ellipse 0,0 560,110 0,180" "$tmp/e1_ring_front.miff"

  # Far ridge and the spire city on the horizon (kept to the right half of
  # the lower picture so the lower-left stays calm).
  convert -size ${W}x${H} xc:none \
    -fill '#26304f' -draw 'polygon 0,1190 120,1150 260,1175 420,1120 560,1160 700,1110 860,1150 1000,1090 1140,1140 1300,1100 1500,1150 1500,1262 0,1262' \
    -fill '#1b1f3a' -draw 'polygon 700,1262 760,1180 820,1200 880,1120 940,1190 1500,1170 1500,1262' \
    -fill '#181a33' \
    -draw 'polygon 1180,1262 1180,900 1205,860 1215,640 1225,860 1250,900 1250,1262' \
    -draw 'polygon 1290,1262 1290,1010 1310,980 1318,820 1326,980 1346,1010 1346,1262' \
    -draw 'polygon 1080,1262 1080,1060 1100,1030 1106,930 1112,1030 1132,1060 1132,1262' \
    -draw 'polygon 1370,1262 1370,1090 1400,1050 1430,1090 1430,1262' \
    -fill '#ffc66a' \
    -draw 'rectangle 1208,930 1216,944' -draw 'rectangle 1222,1010 1230,1024' \
    -draw 'rectangle 1200,1090 1208,1104' -draw 'rectangle 1312,1060 1320,1074' \
    -draw 'rectangle 1100,1120 1108,1134' -draw 'rectangle 1395,1130 1403,1144' \
    "$tmp/e1_city.miff"

  # Moonlight on the water: broken horizontal ripples under the moon and the
  # lit spires, right half only; the left of the lake stays flat.
  local ripples
  ripples="$(awk -v s=4242 -v mx=$mx '
    function rnd() { s = (s * 16807) % 2147483647; return s / 2147483647 }
    BEGIN {
      for (y = 1285; y < 1840; y += 9 + int(rnd() * 8)) {
        k = (y - 1285) / 555
        w = 40 + k * 110 + rnd() * 60; o = (rnd() - 0.5) * 40 * (1 + k)
        a = 0.55 - 0.35 * k
        printf "fill rgba(210,225,255,%.2f) rectangle %d,%d %d,%d ", a, mx + o - w, y, mx + o + w, y + 2 + int(k * 3)
        w2 = 12 + k * 30 + rnd() * 15; o2 = (rnd() - 0.5) * 20
        printf "fill rgba(255,200,120,%.2f) rectangle %d,%d %d,%d ", a * 0.8, 1215 + o2 - w2, y, 1215 + o2 + w2, y + 2
      }
    }')"
  convert -size ${W}x${H} xc:none \
    -fill 'rgba(190,210,250,0.22)' -draw "rectangle $((mx - 60)),1280 $((mx + 60)),1780" \
    -blur 0x30 -draw "$ripples" -blur 0x2 \
    -fill 'rgba(120,150,180,0.25)' -draw 'rectangle 0,1255 1500,1275' \
    -blur 0x3 "$tmp/e1_water.miff"

  # Title with a soft glow.
  local title_draw="gravity North text 0,120 'DvRemAR'"
  convert -size ${W}x${H} xc:none -font "$serif_bold" -pointsize 250 \
    -fill 'rgba(120,200,255,0.9)' -draw "$title_draw" -blur 0x18 "$tmp/e1_title_glow.miff"
  convert -size ${W}x${H} xc:none -font "$serif_bold" -pointsize 250 \
    -stroke '#2a3570' -strokewidth 6 -fill '#e9e2ff' -draw "$title_draw" \
    -stroke none -fill '#e9e2ff' -draw "$title_draw" "$tmp/e1_title.miff"

  convert "$tmp/e1_sky.miff" \
    "$tmp/e1_nebula.miff" -composite \
    "$tmp/e1_stars_glow.miff" -composite "$tmp/e1_stars.miff" -composite \
    "$tmp/e1_moon_glow.miff" -composite \
    "$tmp/e1_ring_back.miff" -composite \
    "$tmp/e1_moon.miff" -geometry +$((mx - mr))+$((my - mr)) -composite \
    "$tmp/e1_ring_front.miff" -geometry +0+0 -composite \
    "$tmp/e1_city.miff" -composite \
    "$tmp/e1_water.miff" -composite \
    "$tmp/e1_title_glow.miff" -composite "$tmp/e1_title.miff" -composite \
    +level 7%,97% \
    "${jpeg_opts[@]}" "$out/edition1.jpg"
}

# ---------------------------------------------------------------- edition 2
make_edition2() {
  local W=800 H=598
  # Ember sky down to a hot horizon at y=360, dunes below.
  convert \
    -size ${W}x200 gradient:'#2b0c14'-'#6e1f1c' \
    -size ${W}x160 gradient:'#6e1f1c'-'#d2702c' \
    -size ${W}x238 gradient:'#8a3a22'-'#4a2a22' \
    -append "$tmp/e2_sky.miff"

  local sx=520 sy=300 sr=150
  convert -size ${W}x${H} xc:none \
    -fill 'rgba(255,170,70,0.6)' -draw "circle $sx,$sy $((sx + sr + 50)),$sy" \
    -blur 0x45 "$tmp/e2_sun_glow.miff"
  # A banded sun; the bands are cut out so the sky shows through.
  convert -size $((2 * sr))x$((2 * sr)) gradient:'#ffe08a'-'#f0603a' \
    \( -size $((2 * sr))x$((2 * sr)) xc:black -fill white \
       -draw "circle $sr,$sr $((2 * sr - 1)),$sr" -fill black \
       -draw 'rectangle 0,170 300,176' -draw 'rectangle 0,196 300,204' \
       -draw 'rectangle 0,222 300,232' -draw 'rectangle 0,248 300,260' \
       -draw 'rectangle 0,274 300,288' \) \
    -alpha off -compose CopyOpacity -composite "$tmp/e2_sun.miff"

  # Dunes and ruins. The last dune covers the lower-left corner with a calm
  # mid-dark brown for the menu text; everything near the right and bottom
  # edges is dark so JPEG bleed from the magenta frame stays unnoticeable.
  convert -size ${W}x${H} xc:none \
    -fill '#7a3324' -draw 'polygon 0,390 140,372 300,395 470,365 640,392 800,370 800,598 0,598' \
    -fill '#5c2820' -draw 'bezier 0,440 200,400 420,470 800,420' \
    -draw 'polygon 0,440 100,425 200,428 320,445 420,452 560,440 680,428 800,420 800,598 0,598' \
    -fill '#2e1618' \
    -draw 'polygon 610,440 610,300 622,282 634,300 634,440' \
    -draw 'polygon 660,432 660,340 690,318 720,340 720,432 705,432 705,360 675,360 675,432' \
    -draw 'polygon 570,445 570,380 580,368 590,380 590,445' \
    -fill '#5a3226' -draw 'polygon 0,412 70,406 150,414 240,450 330,480 520,470 800,495 800,598 0,598' \
    -fill none -stroke 'rgba(160,80,50,0.6)' -strokewidth 3 \
    -draw 'bezier 330,520 420,505 520,530 640,515' -draw 'bezier 380,548 470,532 580,560 720,540' \
    -draw 'bezier 300,410 380,398 460,415 540,402' -draw 'bezier 170,392 230,384 280,396 330,392' \
    "$tmp/e2_land.miff"

  # Vignette, heavier towards the right and bottom edges.
  convert -size ${W}x${H} xc:none -fill none \
    -stroke 'rgba(40,10,12,0.4)' -strokewidth 60 -draw "rectangle 0,0 $W,$H" \
    -stroke 'rgba(40,10,12,0.6)' -strokewidth 50 -draw "line $W,0 $W,$H" -draw "line 0,$H $W,$H" \
    -blur 0x22 "$tmp/e2_edge.miff"

  local title_draw="gravity NorthWest text 40,50 'DvRemAR'"
  convert -size ${W}x${H} xc:none -font "$sans_bold" -pointsize 120 \
    -fill 'rgba(255,140,60,0.8)' -draw "$title_draw" -blur 0x12 "$tmp/e2_title_glow.miff"
  convert -size ${W}x${H} xc:none -font "$sans_bold" -pointsize 120 \
    -fill '#ffe6c0' -draw "$title_draw" "$tmp/e2_title.miff"

  local scene_draw
  scene_draw="$(stars 777 70 10 10 790 200)"
  convert "$tmp/e2_sky.miff" \
    -draw "$scene_draw" \
    "$tmp/e2_sun_glow.miff" -composite \
    "$tmp/e2_sun.miff" -geometry +$((sx - sr))+$((sy - sr)) -composite \
    "$tmp/e2_land.miff" -geometry +0+0 -composite \
    "$tmp/e2_edge.miff" -composite \
    "$tmp/e2_title_glow.miff" -composite "$tmp/e2_title.miff" -composite \
    +level 7%,97% "$tmp/e2_scene.miff"

  # Only the top-left 800x598 is ever meant to be shown; the flat magenta
  # elsewhere makes any out-of-window drawing obvious.
  convert -size 1024x768 xc:'#ff00ff' "$tmp/e2_scene.miff" -geometry +0+0 -composite \
    "${jpeg_opts[@]}" "$out/edition2.jpg"
}

# ---------------------------------------------------------------- icon
make_icon() {
  local W=48 H=125
  # Tall banner: night gradient, gold frame, crescent moon over a sword.
  convert -size ${W}x${H} gradient:'#1c1848'-'#3a1f5c' \
    -fill none -stroke '#d8b45a' -strokewidth 2 -draw "rectangle 1,1 $((W - 2)),$((H - 2))" \
    -stroke none -fill '#f2ecff' -draw 'circle 24,26 24,12' \
    -fill '#21194c' -draw 'circle 30,22 30,10' \
    -fill '#ffe7a0' -draw 'circle 12,50 12,48' -draw 'circle 36,44 36,43' -draw 'circle 33,62 33,61' \
    \( -size 20x70 gradient:'#bff4ff'-'#3a6aa8' \
       \( -size 20x70 xc:black -fill white \
          -draw 'polygon 10,0 14,8 13,46 7,46 6,8' \
          -draw 'rectangle 1,46 18,50' -draw 'rectangle 8,50 12,58' -draw 'circle 10,60 10,57' \) \
       -alpha off -compose CopyOpacity -composite \) \
    -geometry +14+46 -compose Over -composite \
    -fill '#d8b45a' -draw "polygon 8,$((H - 9)) 24,$((H - 15)) 40,$((H - 9)) 24,$((H - 4))" \
    -alpha off +level 4%,100% \
    -type Palette -colors 256 -compress None BMP3:"$out/icon.bmp"
  # The Windows executable's and window's icon: the same picture and palette.
  convert "$out/icon.bmp" -type Palette -colors 256 ICO:"$out/icon.ico"
}

# The emblem unscaled (no blur) in the middle of a transparent square. No
# timestamps, so that the bytes depend on the pixels only.
make_menu_icon() {
  convert "$out/icon.bmp" -background none -gravity center -extent 128x128 \
    -strip -define png:exclude-chunks=date,time PNG32:"$out/icon.png"
}

make_edition1
make_edition2
make_icon
make_menu_icon
echo "wrote $out/edition1.jpg $out/edition2.jpg $out/icon.bmp $out/icon.ico $out/icon.png"

#!/usr/bin/env bash
# Redraws the workbench icons from ImageMagick primitives only.
# Everything is drawn at 4x (or larger) and scaled down so edges stay smooth.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# -strip drops timestamps and profiles, so reruns give identical, small files.
out_opts=(+repage -strip -depth 8 -define png:compression-level=9 -define "png:exclude-chunks=date,time")

# ---------------------------------------------------------------- app image
S=1024
tile_mask="$work/tile_mask.png"
convert -size ${S}x${S} xc:none -fill white \
    -draw "roundrectangle 40,40 983,983 200,200" "$tile_mask"

# Pointy-top hexagon grid, faint, so it reads as texture rather than detail.
hex_draw="$(awk -v S="$S" 'BEGIN {
    r = 92; w = sqrt(3) * r; h = 1.5 * r;
    for (row = -1; row * h < S + r; row++) {
        off = (row % 2) ? w / 2 : 0;
        for (col = -1; col * w < S + w; col++) {
            cx = col * w + off; cy = row * h;
            printf "polygon";
            for (k = 0; k < 6; k++) {
                a = (60 * k - 30) * 3.14159265 / 180;
                printf " %.1f,%.1f", cx + r * cos(a), cy + r * sin(a);
            }
            printf "\n";
        }
    }
}')"

convert -size ${S}x${S} gradient:'#2a7fc9'-'#138a83' -alpha set \
    \( -size ${S}x${S} xc:none -fill none -stroke 'rgba(255,255,255,0.16)' \
       -strokewidth 10 -draw "$hex_draw" \) -compose Over -composite \
    "$tile_mask" -compose DstIn -composite "$work/tile.png"

# The snake: one thick S curve with a dark under-stroke for contrast. ImageMagick 6
# closes open stroked paths, so the cubic curves are flattened into a polyline here.
snake_points="$(awk 'BEGIN {
    n = split("692,258 610,160 326,166 330,340 334,500 694,500 694,684 694,866 380,866 300,764", p, " ");
    for (i = 1; i <= n; i++) { split(p[i], q, ","); x[i] = q[1]; y[i] = q[2]; }
    for (b = 1; b + 3 <= n; b += 3) {
        for (k = (b == 1 ? 0 : 1); k <= 48; k++) {
            t = k / 48; u = 1 - t;
            px = u*u*u*x[b] + 3*u*u*t*x[b+1] + 3*u*t*t*x[b+2] + t*t*t*x[b+3];
            py = u*u*u*y[b] + 3*u*u*t*y[b+1] + 3*u*t*t*y[b+2] + t*t*t*y[b+3];
            printf " %.1f,%.1f", px, py;
        }
    }
}')"
snake_style="stroke-linecap round stroke-linejoin round"
convert "$work/tile.png" \
    -fill none -stroke '#0b3f5c' -strokewidth 140 \
    -draw "$snake_style polyline $snake_points" \
    -stroke none -fill '#0b3f5c' -draw "circle 686,262 686,346" \
    -fill none -stroke '#ffd23f' -strokewidth 94 \
    -draw "$snake_style polyline $snake_points" \
    -stroke none -fill '#ffd23f' -draw "circle 686,262 686,322" \
    -fill '#0b3f5c' -draw "circle 700,244 700,262" \
    "$work/app_1024.png"

convert "$work/app_1024.png" -filter Lanczos -resize 256x256 "${out_opts[@]}" \
    "$here/python_snake_256.png"

ico_parts=()
for size in 16 32 48 64 128 256; do
    convert "$work/app_1024.png" -filter Lanczos -resize ${size}x${size} \
        "${out_opts[@]}" "$work/app_${size}.png"
    ico_parts+=("$work/app_${size}.png")
done
convert "${ico_parts[@]}" "$here/tessellar.ico"

# -------------------------------------------------------------- task icons
T=96
shrink() { convert "$1" -filter Lanczos -resize 24x24 "${out_opts[@]}" "$2"; }

# Test: green disc with a white play triangle, nudged right to look centred.
convert -size ${T}x${T} xc:none \
    -fill '#2e9e4f' -draw "circle 48,48 48,4" \
    -fill white -draw "polygon 37,25 37,71 74,48" \
    "$work/test.png"
shrink "$work/test.png" "$here/test_program.png"

# Build: blue gear, teeth as rotated rectangles around a disc, hub punched out.
gear_draw="circle 48,48 48,16"
for angle in 0 45 90 135 180 225 270 315; do
    gear_draw+=" push graphic-context translate 48,48 rotate $angle"
    gear_draw+=" roundrectangle -10,-46 10,-26 3,3 pop graphic-context"
done
convert -size ${T}x${T} xc:none -fill '#2f6fd0' -draw "$gear_draw" \
    \( -size ${T}x${T} xc:none -fill black -draw "circle 48,48 48,35" \) \
    -compose DstOut -composite "$work/build.png"
shrink "$work/build.png" "$here/build_program.png"

# Zip: amber box with a lid band and a dark zip stripe down the middle.
zip_draw="roundrectangle 8,18 87,88 8,8"
convert -size ${T}x${T} xc:none \
    -fill '#f0a830' -draw "$zip_draw" \
    -fill '#c77d12' -draw "roundrectangle 4,10 91,32 6,6" \
    -fill '#5a3a0a' -draw "rectangle 42,10 54,88" \
    -fill '#f6cf7a' -draw "rectangle 45,36 51,42 rectangle 45,50 51,56 rectangle 45,64 51,70" \
    -fill '#5a3a0a' -draw "roundrectangle 39,32 57,48 4,4" \
    -fill '#f6cf7a' -draw "rectangle 45,38 51,43" \
    "$work/zip.png"
shrink "$work/zip.png" "$here/zip_it_up.png"

echo "icons written to $here"

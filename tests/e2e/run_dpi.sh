#!/usr/bin/env bash
# The windows at other display scales: the DisplayScale cases (the main window, a full and a sparse
# details window, the error window; every text whole in its control) first at 96 DPI in the tree's
# prefix, then at each DPI given in a prefix of its own. Each window's client area there must be its
# 96-DPI size scaled (within a pixel) and look like its 96-DPI picture enlarged: the normalised
# cross-correlation of the two, in grey and blurred by 2 pixels of 96 DPI, at least min_ncc. Texts are
# drawn anew at each DPI, with line heights of their own, so glyphs never meet pixel for pixel; the
# blur compares where things are, not how a glyph is rasterised.
#
#   run_dpi.sh <build dir> <driver.exe> <program.exe> <service port> <artifacts dir> <dpi>...
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$1 driver=$2 program=$3 port=$4 artifacts=$5
shift 5
# Measured at 144 DPI: 0.82 (the error window, all text) to 0.996 with the windows scaled; without,
# 0.66 (error) and 0.67 (main).
min_ncc=0.75

run() {  # <dpi> <folder>
  E2E_DPI=$1 bash "$here/run_e2e.sh" "$build" "$driver" "$program" "$port" "$2" 'DisplayScale.*'
}

result=0
reference=$artifacts/dpi96
echo "== 96 DPI: the reference"
run 96 "$reference" || result=1
for dpi in "$@"; do
  folder=$artifacts/dpi$dpi
  echo "== $dpi DPI"
  run "$dpi" "$folder" || result=1
  for shot in "$reference"/scaled_*_client.png; do
    [ -e "$shot" ] || continue
    name=$(basename "$shot" .png)
    if [ ! -e "$folder/$name.png" ]; then
      echo "dpi: $name: no screenshot at $dpi DPI" >&2
      result=1
      continue
    fi
    read -r width height < <(identify -format '%w %h\n' "$shot")
    read -r shown_width shown_height < <(identify -format '%w %h\n' "$folder/$name.png")
    # As MulDiv rounds: to the nearest pixel.
    want_width=$(((width * dpi + 48) / 96)) want_height=$(((height * dpi + 48) / 96))
    if [ $((shown_width - want_width)) -lt -1 ] || [ $((shown_width - want_width)) -gt 1 ] ||
      [ $((shown_height - want_height)) -lt -1 ] || [ $((shown_height - want_height)) -gt 1 ]; then
      echo "dpi: $name: ${shown_width}x$shown_height at $dpi DPI, not ${want_width}x$want_height" \
        "(${width}x$height at 96 DPI scaled)" >&2
      result=1
    fi
    # Compared at the size the window should have, in grey: the picture, not the colour rounding.
    size=${want_width}x$want_height
    blur=0x$(awk -v dpi="$dpi" 'BEGIN { print 2 * dpi / 96 }')
    convert "$shot" -resize "$size!" -colorspace Gray -blur "$blur" "$folder/${name}_expected_grey.png"
    convert "$folder/$name.png" -resize "$size!" -colorspace Gray -blur "$blur" \
      "$folder/${name}_grey.png"
    ncc=$(compare -metric NCC "$folder/${name}_expected_grey.png" "$folder/${name}_grey.png" null: 2>&1)
    echo "dpi: $name at $dpi DPI: ${shown_width}x$shown_height, NCC $ncc"
    if ! awk -v ncc="$ncc" -v min="$min_ncc" 'BEGIN { exit !(ncc + 0 >= min) }'; then
      echo "dpi: $name: NCC $ncc at $dpi DPI against its 96-DPI picture enlarged, below $min_ncc" >&2
      result=1
    fi
  done
done
exit $result

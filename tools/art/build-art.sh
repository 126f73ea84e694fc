#!/bin/sh
# Regenerates the thirteen panel pictures in resources/img/ from the SVG
# sources that build-art-svg.py writes.
#
# Needs, on Debian 12:
#   apt-get install python3 librsvg2-bin imagemagick optipng fonts-dejavu-core
#
# Usage: tools/art/build-art.sh [output folder]   (default: resources/img)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/resources/img}
# Debian's ImageMagick 6; a convert elsewhere on PATH may be something else.
convert=${CONVERT:-/usr/bin/convert}

for tool in python3 rsvg-convert optipng "$convert"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "build-art.sh: $tool is missing" >&2; exit 1; }
done
fc-list 2>/dev/null | grep -q 'DejaVuSans-Bold' || { echo "build-art.sh: fonts-dejavu-core is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$out"

python3 "$here/build-art-svg.py" "$work"

for svg in "$work"/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert --format=png --output="$work/$name.raw.png" "$svg"
  if [ "$name" = stages ]; then
    # The stage pad is opaque and stored without an alpha channel.
    "$convert" "$work/$name.raw.png" -background black -alpha remove -alpha off \
      -define png:color-type=2 -define png:bit-depth=8 "PNG24:$work/$name.png"
  else
    # Fully transparent pixels carry black so that they compress well;
    # colour type 6 (RGBA) is kept even where a picture happens to be opaque.
    "$convert" "$work/$name.raw.png" -alpha on -background black -alpha background \
      -define png:color-type=6 -define png:bit-depth=8 "PNG32:$work/$name.png"
  fi
  # -nc -np -nb: keep the colour type and depth that the plug-in expects.
  optipng -quiet -o5 -nc -np -nb -strip all "$work/$name.png"
  cp "$work/$name.png" "$out/$name.png"
done

echo "build-art.sh: wrote $(ls "$work"/*.svg | wc -l) pictures to $out"

#!/bin/sh
# Regenerates the thirteen panel pictures from the SVG sources that
# build-art-svg.py writes, at one scale: 1 into resources/img/, 1.5 and 2
# into resources/img/1.5x/ and resources/img/2x/ (resources/pictures.txt
# lists them all).
#
# Needs, on Debian 12:
#   apt-get install python3 librsvg2-bin imagemagick optipng pngquant fonts-dejavu-core
#
# Usage: tools/art/build-art.sh [output folder] [scale]
#   scale 1 (default), 1.5 or 2; the folder defaults to the scale's own.
#   tools/art/build-art.sh all   regenerates every scale in place.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ "${1:-}" = all ]; then
  for s in 1 1.5 2; do sh "$0" "" "$s"; done
  exit 0
fi
scale=${2:-1}
case "$scale" in
  1) default_out=$root/resources/img ;;
  1.5 | 2) default_out=$root/resources/img/${scale}x ;;
  *) echo "build-art.sh: the scale is 1, 1.5 or 2, not $scale" >&2; exit 2 ;;
esac
out=${1:-$default_out}
# Debian's ImageMagick 6; a convert elsewhere on PATH may be something else.
convert=${CONVERT:-/usr/bin/convert}

for tool in python3 rsvg-convert optipng pngquant "$convert"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "build-art.sh: $tool is missing" >&2; exit 1; }
done
fc-list 2>/dev/null | grep -q 'DejaVuSans-Bold' || { echo "build-art.sh: fonts-dejavu-core is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$out"

python3 "$here/build-art-svg.py" "$work" "$scale"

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
  case "$scale:$name" in
    1:*) ;;
    *:knob_rot_*)
      # The Mix rings are most of the larger scales' bytes: as 256 colours
      # with alpha, undithered, they take 40 % of the room at no visible
      # cost, and the DLLs stay under 2.5 MB. The 1x rings stay as they were.
      pngquant --quality=100 --speed 1 --nofs --strip -f -o "$work/$name.q.png" 256 "$work/$name.png"
      mv "$work/$name.q.png" "$work/$name.png"
      optipng -quiet -o5 -strip all "$work/$name.png"
      cp "$work/$name.png" "$out/$name.png"
      continue ;;
  esac
  # -nc -np -nb: keep the colour type and depth that the plug-in expects.
  optipng -quiet -o5 -nc -np -nb -strip all "$work/$name.png"
  cp "$work/$name.png" "$out/$name.png"
done

echo "build-art.sh: wrote $(ls "$work"/*.svg | wc -l) pictures at ${scale}x to $out"

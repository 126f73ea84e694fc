#!/bin/sh
# Composes the panel from the committed pictures the way the editor stacks
# them (background, rings, bars, knobs, selector), to check alignment by eye.
#
# Usage: tools/art/build-art-preview.sh OUT.png [MIX STAGES FREQ FB SPREAD RATE DEPTH LFO] [SCALE]
# Values are normalized 0..1 except STAGES (0..5). Needs imagemagick.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
img=${IMG:-$here/../../resources/img}
convert=${CONVERT:-/usr/bin/convert}
out=$1
mix=${2:-0.5} stages=${3:-3} freq=${4:-0.25} fb=${5:-0.5} spread=${6:-1.0}
rate=${7:-0.29} depth=${8:-0.5} lfo=${9:-0.4} scale=${10:-300}

# frame = trunc((N - 1) * value + 0.5) + 1, as the controls pick it.
frame() { awk -v n="$1" -v v="$2" 'BEGIN { f = int((n - 1) * v + 0.5) + 1; if (f < 1) f = 1; if (f > n) f = n; print f }'; }
# Crops frame k of an N-frame strip: "file w h N value".
layer() {
  k=$(frame "$4" "$5")
  echo "( $img/$1 -crop ${2}x${3}+0+$(( (k - 1) * $3 )) +repage )"
}

ring=$((stages + 1))
sweep=$(awk -v f="$freq" -v d="$depth" 'BEGIN { print (1 - f) * d + f }')
# shellcheck disable=SC2046
"$convert" "$img/bg.png" \
  $(layer "knob_rot_$ring.png" 41 41 128 "$mix") -geometry +18+43 -composite \
  $(layer freq__mask.png 81 5 79 "$freq") -geometry +323+38 -composite \
  $(layer depth__mask.png 81 5 79 "$sweep") -geometry +323+38 -composite \
  $(layer lfo__mask.png 81 5 79 "$lfo") -geometry +323+38 -composite \
  $(layer knob.png 31 31 128 "$mix") -geometry +23+48 -composite \
  $(layer stages.png 67 29 6 "$(awk -v s="$stages" 'BEGIN { print s / 5 }')") -geometry +70+49 -composite \
  $(layer knob.png 31 31 128 "$freq") -geometry +148+48 -composite \
  $(layer knob.png 31 31 128 "$fb") -geometry +198+48 -composite \
  $(layer knob.png 31 31 128 "$spread") -geometry +248+48 -composite \
  $(layer knob.png 31 31 128 "$rate") -geometry +323+48 -composite \
  $(layer knob.png 31 31 128 "$depth") -geometry +373+48 -composite \
  -alpha off -filter point -resize "${scale}%" "$out"

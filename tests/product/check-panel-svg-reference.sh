#!/usr/bin/env bash
# Renders the panel pictures' SVG sources at 2x with rsvg-convert into a
# folder of its own and runs the given test program on them
# (PanelSvgReferenceTest.cpp). Exit 77, with the reason, when a tool the
# rendering needs is missing: bash tools/install-packages.sh tests
# installs them.
#
# Usage: check-panel-svg-reference.sh TEST-PROGRAM [gtest arguments]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
program=${1:?usage: check-panel-svg-reference.sh TEST-PROGRAM [gtest arguments]}
shift

skip() {
  echo "check-panel-svg-reference: skipped: $1 (bash tools/install-packages.sh tests)"
  exit 77
}
command -v python3 >/dev/null 2>&1 || skip "python3 is missing"
command -v rsvg-convert >/dev/null 2>&1 || skip "rsvg-convert (librsvg2-bin) is missing"
# The captions are set in DejaVu Sans; another font would move every
# caption pixel, which is not what the check is about.
fc-list 2>/dev/null | grep 'DejaVuSans-Bold' >/dev/null || skip "fonts-dejavu-core is missing"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
python3 "$root/tools/art/build-art-svg.py" "$work" 2
for svg in "$work"/*.svg; do
  rsvg-convert --format=png --output="${svg%.svg}.png" "$svg"
done
LUMETA_SVG_2X_DIR=$work "$program" "$@"

#!/usr/bin/env bash
# Compiles the Windows installer (tools/installer/Lumeta.nsi) with Debian's
# makensis from a stage folder that tools/build-release.sh lays out.
#
#   bash tools/build-installer.sh <version> <stage> <setup.exe>
#
# The installer holds the files with the times they have in the stage, so
# a stage of fixed times (SOURCE_DATE_EPOCH) gives the same bytes again.
# Exits 77 when makensis is missing (Debian package nsis).
set -euo pipefail

if [ "$#" -ne 3 ]; then
  echo "usage: $0 <version> <stage> <setup.exe>" >&2
  exit 2
fi
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
version=$1
stage=$(cd "$2" && pwd)
out=$3
case "$out" in /*) ;; *) out=$PWD/$out ;; esac

if ! command -v makensis >/dev/null; then
  echo "build-installer: makensis is missing (Debian package nsis; bash tools/install-packages.sh)" >&2
  exit 77
fi
copyright=$(sed -n 's/^Copyright (c) /Copyright (C) /p' "$repo/LICENSE" | head -n 1)
[ -n "$copyright" ] || { echo "build-installer: LICENSE has no 'Copyright (c)' line" >&2; exit 1; }

defines=(-DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$out" -DOUTNAME="$(basename "$out")" -DCOPYRIGHT="$copyright")
[ -d "$stage/Lumeta.vst3" ] && defines+=(-DHAVE_VST3)
# -V2: warnings and errors only; -WX: a warning is an error, as in the C++ build.
makensis -V2 -WX -NOCD "${defines[@]}" "$repo/tools/installer/Lumeta.nsi"

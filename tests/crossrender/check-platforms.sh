#!/usr/bin/env bash
# Renders the same scenarios through the Linux library and both Windows DLLs
# (under wine), and through the three VST3 modules, and fails when any
# sample differs in any bit: the engine's arithmetic and its own maths
# functions give the same bits on every target and in every format.
# Needs the linux, win64 and win32 presets built.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/build/crossrender"
mkdir -p "$out"
"$root/build/linux/tests/crossrender/lumeta-crossrender" render "$root/build/linux/product/Lumeta.so" "$out/linux.raw"
"$root/tools/run-under-wine.sh" wine64 "$root/build/win64/tests/crossrender/lumeta-crossrender.exe" render \
  "$root/build/win64/product/Lumeta.dll" "$out/win64.raw"
"$root/tools/run-under-wine.sh" wine "$root/build/win32/tests/crossrender/lumeta-crossrender.exe" render \
  "$root/build/win32/product/Lumeta.dll" "$out/win32.raw"
"$root/build/linux/tests/crossrender/lumeta-crossrender" compare 0 "$out/linux.raw" "$out/win64.raw" "$out/win32.raw"
# The VST3 modules, each from its own bundle.
"$root/build/linux/tests/crossrender/lumeta-crossrender" render-vst3 \
  "$root/build/linux/Lumeta.vst3" "$out/linux-vst3.raw"
"$root/tools/run-under-wine.sh" wine64 "$root/build/win64/tests/crossrender/lumeta-crossrender.exe" render-vst3 \
  "$root/build/win64/Lumeta.vst3" "$out/win64-vst3.raw"
"$root/tools/run-under-wine.sh" wine "$root/build/win32/tests/crossrender/lumeta-crossrender.exe" render-vst3 \
  "$root/build/win32/Lumeta.vst3" "$out/win32-vst3.raw"
"$root/build/linux/tests/crossrender/lumeta-crossrender" compare 0 "$out/linux-vst3.raw" "$out/win64-vst3.raw" \
  "$out/win32-vst3.raw"

#!/usr/bin/env bash
# Measures how well the shipped libraries keep a host's audio thread on time
# while a second thread makes the requests of a host's UI thread
# (bench/realtime): the Linux library on a private Xvfb, then the x86-64 DLL
# under wine (which starts its own Xvfb when there is no display).
#
#   bench/run-realtime-bench.sh [seconds]
#
# seconds is the length of each of the 17 runs per library (3 by default).
# Builds what is missing of the linux and win64 presets (the bench and the
# library) and prints each library's table, its notes and its "result"
# lines. A benchmark, not a test: nothing fails on a late audio call.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
seconds=${1:-3}
jobs=${LUMETA_JOBS:-2}
if ! [[ "$seconds" =~ ^[0-9]+([.][0-9]+)?$ ]]; then
  echo "usage: $0 [seconds]" >&2
  exit 2
fi

for preset in linux win64; do
  if [ ! -f "build/$preset/CMakeCache.txt" ]; then
    cmake --preset "$preset" >/dev/null
  fi
  cmake --build --preset "$preset" -j "$jobs" --target lumeta-realtime-bench Lumeta >/dev/null
done

echo "== Linux: build/linux/product/Lumeta.so"
bash tools/run-with-xvfb.sh build/linux/bench/realtime/lumeta-realtime-bench --seconds "$seconds" \
  "$repo/build/linux/product/Lumeta.so"
echo
echo "== Windows x86-64 under wine: build/win64/product/Lumeta.dll"
bash tools/run-under-wine.sh wine64 build/win64/bench/realtime/lumeta-realtime-bench.exe --seconds "$seconds" \
  "$repo/build/win64/product/Lumeta.dll" | tr -d '\r'

#!/usr/bin/env bash
# Times the first instance of the shipped libraries in fresh processes
# beside the second (bench/startup): VSTPluginMain plus effOpen, each
# process measuring once, for the Linux library and the x86-64 DLL under
# wine. Prints the medians and the ratio of first to second.
#
#   bench/run-startup-bench.sh [processes]
#
# processes defaults to 21 per library. Builds what is missing of the linux
# and win64 presets. A benchmark, not a test: nothing fails on a slow start.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
runs=${1:-21}
jobs=${LUMETA_JOBS:-$(nproc)}
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [processes]" >&2
  exit 2
fi

for preset in linux win64; do
  if [ ! -f "build/$preset/CMakeCache.txt" ]; then
    cmake --preset "$preset" >/dev/null
  fi
  cmake --build --preset "$preset" -j "$jobs" --target lumeta-startup-bench Lumeta >/dev/null
done

medians() {  # lines "result load first second" on stdin
  sort -n -k3 | awk '{ load[NR] = $2; first[NR] = $3; second[NR] = $4 }
    function median(a, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
      l = median(load, NR); f = median(first, NR); s = median(second, NR)
      printf "load %.0f us, first instance %.0f us, second %.0f us, first/second %.2f (medians of %d processes)\n",
        l, f, s, f / s, NR
    }'
}

echo "== Linux: build/linux/product/Lumeta.so"
for ((i = 0; i < runs; i++)); do
  build/linux/bench/startup/lumeta-startup-bench "$repo/build/linux/product/Lumeta.so"
done | grep '^result' | medians
echo "== Windows x86-64 under wine: build/win64/product/Lumeta.dll"
for ((i = 0; i < runs; i++)); do
  bash tools/run-under-wine.sh wine64 build/win64/bench/startup/lumeta-startup-bench.exe "$repo/build/win64/product/Lumeta.dll"
done | tr -d '\r' | grep '^result' | medians

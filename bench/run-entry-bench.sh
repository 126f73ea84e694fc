#!/usr/bin/env bash
# Times the shipped libraries through their entry point beside the floor of
# the recursion (bench/entry): the Linux library and the x86-64 DLL
# under wine, each as shipped (-O3) and built at -O2, in alternating rounds
# of one run, so that the shared machine's disturbances hit all alike. The
# VST3 bundle of each build is timed in the same process (process() at
# 32 and 64 bits).
#
#   bench/run-entry-bench.sh [rounds]
#
# Builds what is missing: the linux and win64 presets, and the same at -O2
# in build/linux-o2 and build/win64-o2. Prints the median over the rounds of
# each measurement, its ratio to the floor measured in the same process,
# the ratio of block 32 to block 512, the DLL against the Linux library, and
# VST3 process() against the VST2 callback of its sample size at blocks 32
# and 512.
# A benchmark, not a test: nothing fails on a slow result.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
rounds=${1:-3}
jobs=${LUMETA_JOBS:-2}

build() {  # preset, build folder, optimisation flags
  local preset=$1 dir=$2 flags=$3
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake --preset "$preset" -B "$dir" -DCMAKE_C_FLAGS_RELEASE="$flags" -DCMAKE_CXX_FLAGS_RELEASE="$flags" >/dev/null
  fi
  cmake --build "$dir" -j "$jobs" --target Lumeta LumetaVst3 lumeta-entrybench >/dev/null
}
build linux build/linux "-O3 -g -DNDEBUG"
build linux build/linux-o2 "-O2 -g -DNDEBUG"
build win64 build/win64 "-O3 -g -DNDEBUG"
build win64 build/win64-o2 "-O2 -g -DNDEBUG"

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((r = 0; r < rounds; r++)); do
  for opt in O3 O2; do
    linux=build/linux; win=build/win64
    if [ "$opt" = O2 ]; then linux=build/linux-o2; win=build/win64-o2; fi
    "$linux/bench/entry/lumeta-entrybench" --vst3 "$linux/Lumeta.vst3" "$linux/product/Lumeta.so" |
      sed -n "s/^result /so-$opt /p" >>"$results"
    tools/run-under-wine.sh wine64 "$win/bench/entry/lumeta-entrybench.exe" --vst3 "$win/Lumeta.vst3" \
      "$win/product/Lumeta.dll" |
      tr -d '\r' | sed -n "s/^result /dll-$opt /p" >>"$results"
  done
done

# Lines: <library> <callback> <sections> <block> <ns> <floor ns>
awk '
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { key = $1 " " $2 " " $3 " " $4; ns[key] = ns[key] " " $5; fl[key] = fl[key] " " $6 }
  END {
    split("so-O3 dll-O3 so-O2 dll-O2", libs, " ")
    split("processReplacing processDoubleReplacing vst3-process32 vst3-process64", cbs, " ")
    printf "%-7s %-23s %3s %8s %8s %8s %8s %7s %7s %7s %8s %8s %8s %8s\n", "lib", "callback", "sec", "floor", "b32", \
      "b512", "b4096", "r32", "r512", "r4096", "32/512", "dll/so", "v3/v2@32", "v3/v2@512"
    for (l = 1; l <= 4; l++) for (c = 1; c <= 4; c++) for (s = 1; s <= 6; s++) {
      base = libs[l] " " cbs[c] " " s
      f = median(fl[base " 512"])
      n32 = median(ns[base " 32"]); n512 = median(ns[base " 512"]); n4096 = median(ns[base " 4096"])
      other = libs[l]; sub(/^dll/, "so", other)
      vs = "";
      if (libs[l] ~ /^dll/) vs = sprintf("%8.3f", n512 / median(ns[other " " cbs[c] " " s " 512"]))
      v32 = ""; v512 = ""
      if (c > 2) {
        vst2 = libs[l] " " cbs[c - 2] " " s
        v32 = sprintf("%8.3f", n32 / median(ns[vst2 " 32"])); v512 = sprintf("%8.3f", n512 / median(ns[vst2 " 512"]))
      }
      printf "%-7s %-23s %3d %8.2f %8.2f %8.2f %8.2f %7.3f %7.3f %7.3f %8.3f %8s %8s %8s\n", libs[l], cbs[c], s, f, \
        n32, n512, n4096, n32 / f, n512 / f, n4096 / f, n32 / n512, vs, v32, v512
    }
  }' "$results"

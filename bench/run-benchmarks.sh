#!/usr/bin/env bash
# Builds the benchmarks in Release (preset linux-bench) and runs each of them.
#
#   bench/run-benchmarks.sh [benchmark arguments...]
#
# Every executable named lumeta_*_bench under build/linux-bench/bench/ is
# built and run, so a new benchmark folder in bench/ only has to name its
# target that way. Arguments are handed to every benchmark (for example
# --benchmark_filter=Engine); without them each benchmark uses its defaults.
# The benchmarks are not tests: nothing here fails on a slow result. They
# run on a private Xvfb when it is installed, for those that open a window.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"

bash tools/install-packages.sh bench
cmake --preset linux-bench
build=build/linux-bench

# The benchmark targets the configured tree knows about.
mapfile -t targets < <(cmake --build --preset linux-bench --target help 2>/dev/null |
  sed -n 's/^\(lumeta_[A-Za-z0-9_]*_bench\):.*/\1/p' | sort -u)
if [ "${#targets[@]}" -eq 0 ]; then
  echo "run-benchmarks: no lumeta_*_bench target in $build" >&2
  exit 1
fi
cmake --build --preset linux-bench --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
  bin=$(find "$build/bench" -type f -name "$target" -perm -u+x | head -n 1)
  if [ -z "$bin" ]; then
    echo "run-benchmarks: $target was built but not found under $build/bench" >&2
    status=1
    continue
  fi
  echo "== $target"
  if command -v Xvfb >/dev/null; then
    bash tools/run-with-xvfb.sh "$bin" "$@" || status=1
  else
    "$bin" "$@" || status=1
  fi
done
exit "$status"

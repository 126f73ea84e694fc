#!/usr/bin/env bash
# Builds the libFuzzer targets (preset linux-fuzz: clang, ASan, UBSan) and
# runs each for a fixed time, all side by side, from the committed seed
# corpus in tests/fuzz/corpus/ plus what earlier runs found.
#
#   bash tests/fuzz/run-fuzz.sh [SECONDS]    seconds per target (default 60, CI's budget)
#   bash tests/fuzz/run-fuzz.sh --seeds      rewrite the committed seed corpus
#
# For a long run by hand give more seconds, e.g. 3600. New inputs go to
# build/linux-fuzz/corpus/<target>/; an input that breaks an invariant or
# trips a sanitizer is kept in build/linux-fuzz/artifacts/ and the script
# fails. Replay one with: build/linux-fuzz/tests/fuzz/lumeta_fuzz_<target> FILE
# (LUMETA_FUZZ_TRACE=1 prints the conversation and vst3_process targets' steps).
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$repo" || exit 1
build=$repo/build/linux-fuzz
targets=(state conversation vst3_state vst3_process)
mkdir -p "$repo/build"

if ! cmake --preset linux-fuzz >"$build-configure.log" 2>&1; then
  tail -n 30 "$build-configure.log"
  exit 1
fi
if ! cmake --build --preset linux-fuzz -j "${LUMETA_JOBS:-2}" >"$build-build.log" 2>&1; then
  grep -E -m 30 -A 5 "error|FAILED" "$build-build.log" || tail -n 30 "$build-build.log"
  exit 1
fi

if [ "${1:-}" = "--seeds" ]; then
  for t in "${targets[@]}"; do
    rm -rf "tests/fuzz/corpus/$t"
    mkdir -p "tests/fuzz/corpus/$t"
  done
  "$build/tests/fuzz/lumeta-fuzz-seeds" "${targets[@]/#/tests/fuzz/corpus/}" || exit 1
  echo "fuzz: seeds written to tests/fuzz/corpus/"
  exit 0
fi

seconds=${1:-60}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: $0 [SECONDS | --seeds]" >&2; exit 2 ;;
esac

mkdir -p "$build/artifacts"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  # A run that hangs is a finding too; the outer timeout only guards the
  # script against a fuzzer that never returns.
  timeout $((seconds + 120)) "$build/tests/fuzz/lumeta_fuzz_$t" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t-" "$build/corpus/$t" "tests/fuzz/corpus/$t" \
    >"$build/fuzz-$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -m1 -o "stat::number_of_executed_units: *[0-9]*" "$build/fuzz-$t.log" | grep -o "[0-9]*$")
    echo "fuzz $t: ${runs:-?} inputs in $seconds s, nothing found"
  else
    failed=1
    echo "fuzz $t: FAILED (build/linux-fuzz/fuzz-$t.log)"
    grep -E "invariant broken|ERROR|SUMMARY|runtime error|Test unit written" "$build/fuzz-$t.log" | head -n 10
  fi
done
exit "$failed"

#!/usr/bin/env bash
# The main job: set up the machine for the build, build the plug-in for
# Linux (with its LV2 bundle) and both Windows targets, load each library
# through its entry point and print what a host sees, then render the demo
# through the Linux library.
#
#   bash tools/run-main-job.sh
#
# LUMETA_JOBS sets the build parallelism (default: the machine's cores).
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo" || exit 1
jobs=${LUMETA_JOBS:-$(nproc)}
case "$jobs" in
  '' | *[!0-9]* | 0) echo "run-main-job: LUMETA_JOBS must be a whole number above 0, not '$jobs'" >&2; exit 2 ;;
esac
logs=$repo/build/logs

# Only what the build and this job need; the test run adds its own tools.
bash tools/install-packages.sh || exit 1
mkdir -p "$logs"

# Booting a wine prefix takes a while and needs no compiler: do it while
# the libraries build. Loading a DLL waits for it through the prefix lock;
# a boot that failed is tried again there and reported.
wine_prep=()
bash tools/run-under-wine.sh wine64 --prepare >"$logs/wine64-prepare.log" 2>&1 & wine_prep+=($!)
bash tools/run-under-wine.sh wine --prepare >"$logs/wine-prepare.log" 2>&1 & wine_prep+=($!)
trap 'wait "${wine_prep[@]}" 2>/dev/null' EXIT

for p in linux win64 win32; do
  targets=(Lumeta lumeta-testhost)
  # The bundle is complete here, so that installing the lv2 component
  # afterwards copies all of it.
  if [ "$p" = linux ]; then targets+=(lumeta-render lumeta_lv2_bundle); fi
  echo "== building $p"
  if ! cmake --preset "$p" >"$logs/$p-configure.log" 2>&1; then
    tail -n 40 "$logs/$p-configure.log"
    echo "run-main-job: configuring $p failed (build/logs/$p-configure.log)"
    exit 1
  fi
  if ! cmake --build --preset "$p" -j "$jobs" --target "${targets[@]}" >"$logs/$p-main-build.log" 2>&1; then
    grep -E -m 40 -A 5 "error|FAILED" "$logs/$p-main-build.log" || tail -n 40 "$logs/$p-main-build.log"
    echo "run-main-job: building $p failed (build/logs/$p-main-build.log)"
    exit 1
  fi
done

# explain <identity line>: the line, and below it what its terse parts
# mean: the product name (- when the plug-in gives none), the version as
# hosts show it and the effect record's flags by name.
explain() {
  local line=$1 product version flags names=()
  echo "$line"
  product=$(sed -n 's/.*(product \([^)]*\)).*/\1/p' <<<"$line")
  version=$(sed -n 's/.*, version \([0-9]*\),.*/\1/p' <<<"$line")
  flags=$(sed -n 's/.*flags \(0x[0-9A-Fa-f]*\).*/\1/p' <<<"$line")
  if [ "$product" = - ]; then
    echo "       product -: no product name apart from the effect's, so hosts list it as the effect's name"
  elif [ -n "$product" ]; then
    echo "       product: the product name hosts may show beside the effect's"
  fi
  if [ -n "$version" ]; then
    echo "       version $version: $((version / 10000)).$((version / 100 % 100)).$((version % 100)), as major * 10000 + minor * 100 + patch"
  fi
  if [ -n "$flags" ]; then
    local bit name
    for bit in "1:an editor window" "8:mono (1 in, 1 out) as well as stereo" "16:32-bit float processing" \
      "32:state as chunks" "256:an instrument" "512:silence when stopped" "4096:64-bit float processing"; do
      name=${bit#*:}
      (( flags & ${bit%%:*} )) && names+=("$name")
    done
    local text="" n
    for n in "${names[@]}"; do text+="${text:+; }$n"; done
    echo "       flags $flags: $text"
  fi
}

echo "== what a host sees"
status=0
out=$(build/linux/tests/host/lumeta-testhost --identity build/linux/product/Lumeta.so) || status=1
explain "linux  $out"
out=$(bash tools/run-under-wine.sh wine64 build/win64/tests/host/lumeta-testhost.exe --identity \
  build/win64/product/Lumeta.dll) || status=1
explain "win64  $out"
out=$(bash tools/run-under-wine.sh wine build/win32/tests/host/lumeta-testhost.exe --identity \
  build/win32/product/Lumeta.dll) || status=1
explain "win32  $out"
[ "$status" -eq 0 ] || { echo "run-main-job: a plug-in did not load"; exit 1; }

# Every file the bundle's manifest names must be there, the UI included
# when the build has one.
echo "== the LV2 bundle"
bundle=build/linux/lv2/Lumeta.lv2
bundle_files=(manifest.ttl Lumeta.so Lumeta.ttl presets.ttl)
if grep -q "LumetaUI.so" "$bundle/manifest.ttl" 2>/dev/null; then bundle_files+=(LumetaUI.so); fi
for f in "${bundle_files[@]}"; do
  [ -s "$bundle/$f" ] || { echo "run-main-job: the LV2 bundle has no $f ($bundle)"; exit 1; }
done
echo "$bundle: $(cd "$bundle" && echo *)"
echo "install: cmake --install build/linux --component lv2 --prefix ~/.lv2"

# The demo render. The renderer is a Linux host that loads Lumeta.so; what
# it renders (signal, program, length) is its own default.
echo "== rendering the demo"
mkdir -p out
build/linux/tools/render/lumeta-render --quiet --plugin build/linux/product/Lumeta.so out/lumeta-demo.wav ||
  { echo "run-main-job: rendering the demo failed"; exit 1; }
echo "demo: out/lumeta-demo.wav"

#!/usr/bin/env bash
# The main job: set up the machine, build the plug-in for Linux and both
# Windows targets, load each library through its entry point and print
# what a host sees, then render the demo through the Linux library.
#
#   bash tools/main-job.sh
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo" || exit 1
jobs=${LUMETA_JOBS:-2}
logs=$repo/build/logs

bash tools/setup.sh || exit 1
mkdir -p "$logs"

for p in linux win64 win32; do
  targets=(Lumeta lumeta-testhost)
  if [ "$p" = linux ]; then targets+=(lumeta-render); fi
  echo "== building $p"
  if ! cmake --preset "$p" >"$logs/$p-configure.log" 2>&1; then
    tail -n 40 "$logs/$p-configure.log"
    echo "main-job: configuring $p failed (build/logs/$p-configure.log)"
    exit 1
  fi
  if ! cmake --build --preset "$p" -j "$jobs" --target "${targets[@]}" >"$logs/$p-main-build.log" 2>&1; then
    grep -E -m 40 -A 5 "error|FAILED" "$logs/$p-main-build.log" || tail -n 40 "$logs/$p-main-build.log"
    echo "main-job: building $p failed (build/logs/$p-main-build.log)"
    exit 1
  fi
done

echo "== what a host sees"
status=0
printf 'linux  '
build/linux/tools/testhost/lumeta-testhost --identity build/linux/product/Lumeta.so || status=1
printf 'win64  '
bash tools/wine-run.sh wine64 build/win64/tools/testhost/lumeta-testhost.exe --identity \
  build/win64/product/Lumeta.dll || status=1
printf 'win32  '
bash tools/wine-run.sh wine build/win32/tools/testhost/lumeta-testhost.exe --identity \
  build/win32/product/Lumeta.dll || status=1
[ "$status" -eq 0 ] || { echo "main-job: a plug-in did not load"; exit 1; }

# The demo render. The renderer is a Linux host that loads Lumeta.so; what
# it renders (signal, program, length) is its own default.
echo "== rendering the demo"
mkdir -p out
build/linux/tools/render/lumeta-render --quiet --plugin build/linux/product/Lumeta.so out/lumeta-demo.wav ||
  { echo "main-job: rendering the demo failed"; exit 1; }
echo "demo: out/lumeta-demo.wav"

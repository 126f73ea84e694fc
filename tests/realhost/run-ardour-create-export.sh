#!/usr/bin/env bash
# Counts how often Ardour 7's headless luasession dies when one process
# makes a session with a stereo LV2 insert and exports it. The insert is
# ours by default; pass another URI (urn:ardour:a-reverb is in Debian's
# ardour) to compare against a plug-in that is not ours.
#
#   bash tests/realhost/run-ardour-create-export.sh BUNDLE_DIR [RUNS] [PLUGIN_URI|none]
#
# Prints one line per run (exit status, last malloc complaint) and a
# total. The crash is inside Ardour's export objects (their heap is
# overwritten with audio while the insert is still active), which is why
# the session test exports only from processes that load a saved session.
# It is a race: how often it happens varies with the machine's load.
set -uo pipefail

bundle=${1:-}
runs=${2:-10}
uri=${3:-urn:merovance:lumeta}
if [ ! -f "$bundle/manifest.ttl" ]; then
  echo "usage: run-ardour-create-export.sh BUNDLE_DIR [RUNS] [PLUGIN_URI|none]" >&2
  exit 2
fi
command -v ardour7-lua >/dev/null || { echo "ardour7-lua is not installed"; exit 77; }
here=$(cd "$(dirname "$0")/../.." && pwd)
data=$here/tests/lv2/ardour
work=$(mktemp -d /tmp/lumeta-ardour-export-XXXXXX)
mkdir -p "$work/lv2" "$work/config/ardour7/scripts" "$work/config/ardour7/export"
ln -sfn "$(cd "$bundle" && pwd)" "$work/lv2/Lumeta.lv2"
cp "$data/_lumeta_tone.lua" "$work/config/ardour7/scripts/"
cp "$data/lumeta-float.preset" "$work/config/ardour7/export/"
failed=0
for i in $(seq 1 "$runs"); do
  run=$work/run-$i
  mkdir -p "$run"
  XDG_CONFIG_HOME=$work/config LV2_PATH=$work/lv2:/usr/lib/lv2 timeout 120 \
    ardour7-lua "$data/create-export.lua" "$run/session" "$run/out" "$uri" >"$run/log" 2>&1
  rc=$?
  [ "$rc" -ne 0 ] && failed=$((failed + 1))
  echo "run $i: exit $rc $(grep -m1 -E 'free\(\)|corrupt|invalid pointer' "$run/log")"
done
echo "$failed of $runs runs died ($uri); logs in $work"

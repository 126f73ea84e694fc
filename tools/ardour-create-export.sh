#!/usr/bin/env bash
# Counts how often Ardour 7's headless luasession dies when one process
# makes a session with a stereo LV2 insert and exports it. The insert is
# ours by default; pass another URI (urn:ardour:a-reverb is in Debian's
# ardour) to compare against a plug-in that is not ours.
#
#   bash tools/ardour-create-export.sh BUNDLE_DIR [RUNS] [PLUGIN_URI|none]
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
  echo "usage: ardour-create-export.sh BUNDLE_DIR [RUNS] [PLUGIN_URI|none]" >&2
  exit 2
fi
command -v ardour7-lua >/dev/null || { echo "ardour7-lua is not installed"; exit 77; }
here=$(cd "$(dirname "$0")/.." && pwd)
data=$here/tests/lv2/ardour
work=$(mktemp -d /tmp/lumeta-ardour-export-XXXXXX)
mkdir -p "$work/lv2" "$work/config/ardour7/scripts" "$work/config/ardour7/export"
ln -sfn "$(cd "$bundle" && pwd)" "$work/lv2/Lumeta.lv2"
cp "$data/_lumeta_tone.lua" "$work/config/ardour7/scripts/"
cp "$data/lumeta-float.preset" "$work/config/ardour7/export/"
cat >"$work/create-export.lua" <<'LUA'
local dir, out, uri = arg[1], arg[2], arg[3]
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_sample_rate(48000)
AudioEngine:start(false)
local s = create_session(dir, "lumeta", 48000)
assert(s, "no session")
local t = s:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local tone = ARDOUR.LuaAPI.new_luaproc(s, "Lumeta test tone")
assert(not tone:isnil(), "no test tone script")
t:add_processor_by_index(tone, 0, nil, true)
if uri ~= "none" then
  local p = ARDOUR.LuaAPI.new_plugin(s, uri, ARDOUR.PluginType.LV2, "")
  assert(not p:isnil(), "no such LV2 plug-in: " .. uri)
  t:add_processor_by_index(p, 1, nil, true)
  -- Without a control set from Lua the crash is rare or absent, even
  -- when the value set is the port's default.
  ARDOUR.LuaAPI.set_processor_param(p, 0, 0.5)
end
ARDOUR.LuaAPI.wait_for_process_callback(100, 1)
s:save_state("", false, false, false, false, false)
local e = s:simple_export()
assert(e:set_preset("0d4c5a3e-7f41-4c39-9a8e-4c756d657461"), "no float export preset")
e:set_folder(out)
e:set_name("render")
e:set_range(0, 96000)
assert(e:run_export(), "export failed")
-- Collected here, while the session and the insert are still alive, so a
-- crash cannot come from the insert's deactivation or unloading.
e = nil
collectgarbage()
close_session()
print("done")
LUA
failed=0
for i in $(seq 1 "$runs"); do
  run=$work/run-$i
  mkdir -p "$run"
  XDG_CONFIG_HOME=$work/config LV2_PATH=$work/lv2:/usr/lib/lv2 timeout 120 \
    ardour7-lua "$work/create-export.lua" "$run/session" "$run/out" "$uri" >"$run/log" 2>&1
  rc=$?
  [ "$rc" -ne 0 ] && failed=$((failed + 1))
  echo "run $i: exit $rc $(grep -m1 -E 'free\(\)|corrupt|invalid pointer' "$run/log")"
done
echo "$failed of $runs runs died ($uri); logs in $work"

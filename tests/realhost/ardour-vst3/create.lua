-- Makes a session with one stereo track: a test tone, then the Lumeta
-- VST3 insert with the values given; exports two seconds and saves.
--   ardour7-lua create.lua SESSION_DIR EXPORT_DIR MIX STAGES FREQ FEEDBACK SPREAD RATE DEPTH
local dir, out = arg[1], arg[2]
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "insert.lua")
local s, t = new_tone_session(dir)
local p = ARDOUR.LuaAPI.new_plugin(s, lumeta_vst3_uid, ARDOUR.PluginType.VST3, "")
assert(not p:isnil(), "Ardour found no Lumeta VST3 plug-in")
-- Set before the insert runs, so that they reach the plug-in with its
-- first block, as a renderer's settings do.
for i = 0, 6 do ARDOUR.LuaAPI.set_processor_param(p, i, tonumber(arg[i + 3])) end
t:add_processor_by_index(p, 1, nil, true)
settle()
print_insert(p, "created")
export_two_seconds(s, out)
s:save_state("", false, false, false, false, false)
close_session()
print("created")

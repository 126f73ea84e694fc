-- Makes a session with one stereo track: a test tone, then the Lumeta LV2
-- insert with four settings changed, and saves it.
--   ardour7-lua create.lua SESSION_DIR
local dir = arg[1]
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "session.lua")
local s, t = new_tone_session(dir)
local p = ARDOUR.LuaAPI.new_plugin(s, "urn:merovance:lumeta", ARDOUR.PluginType.LV2, "")
assert(not p:isnil(), "Ardour found no Lumeta LV2 plug-in")
t:add_processor_by_index(p, 1, nil, true)
ARDOUR.LuaAPI.set_processor_param(p, 0, 0.7)   -- Mix
ARDOUR.LuaAPI.set_processor_param(p, 1, 1)     -- Stages
ARDOUR.LuaAPI.set_processor_param(p, 3, 0.7)   -- Feedback
ARDOUR.LuaAPI.set_processor_param(p, 5, 0.8)   -- Rate
ARDOUR.LuaAPI.wait_for_process_callback(100, 1)
for i = 0, 6 do print(string.format("param %d %.9g", i, ARDOUR.LuaAPI.get_processor_param(p, i, true))) end
s:save_state("", false, false, false, false, false)
close_session()
print("created")

-- Makes a session with the test tone and one LV2 insert (or none), saves
-- it and exports two seconds, all in one process: the sequence that
-- tests/realhost/run-ardour-create-export.sh repeats to count Ardour's crashes.
--   ardour7-lua create-export.lua SESSION_DIR OUT_DIR PLUGIN_URI|none
local dir, out, uri = arg[1], arg[2], arg[3]
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "session.lua")
local s, t = new_tone_session(dir)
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
-- The export object is collected while the session and the insert are
-- still alive, so a crash cannot come from the insert's deactivation or
-- unloading.
export_two_seconds(s, out)
close_session()
print("done")

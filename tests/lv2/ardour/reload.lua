-- Loads the session in a new process, prints the insert's values and
-- exports two seconds.
--   ardour7-lua reload.lua SESSION_DIR EXPORT_DIR
local dir, out = arg[1], arg[2]
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_sample_rate(48000)
AudioEngine:start(false)
local s = load_session(dir, "lumeta")
assert(s, "the session did not load")
local t = s:route_by_name("T")
assert(not t:isnil(), "no track")
local p = t:nth_plugin(1)
assert(not p:isnil(), "no plug-in on the track")
print("plugin " .. p:display_name())
for i = 0, 6 do print(string.format("param %d %.9g", i, ARDOUR.LuaAPI.get_processor_param(p, i, true))) end
local e = s:simple_export()
assert(e:set_preset("0d4c5a3e-7f41-4c39-9a8e-4c756d657461"), "no float export preset")
e:set_folder(out)
e:set_name("render")
e:set_range(0, 96000)
assert(e:run_export(), "export failed")
-- Let the export object go while its session still exists: collected
-- after close_session, it frees what the session already freed.
e = nil
collectgarbage()
close_session()
print("reloaded")

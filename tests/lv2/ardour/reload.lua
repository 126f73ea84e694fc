-- Loads the session in a new process, prints the insert's values and
-- exports two seconds.
--   ardour7-lua reload.lua SESSION_DIR EXPORT_DIR
local dir, out = arg[1], arg[2]
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "session.lua")
start_dummy_engine()
local s = load_session(dir, "lumeta")
assert(s, "the session did not load")
local t = s:route_by_name("T")
assert(not t:isnil(), "no track")
local p = t:nth_plugin(1)
assert(not p:isnil(), "no plug-in on the track")
print("plugin " .. p:display_name())
for i = 0, 6 do print(string.format("param %d %.9g", i, ARDOUR.LuaAPI.get_processor_param(p, i, true))) end
export_two_seconds(s, out)
close_session()
print("reloaded")

-- Loads the session in a new process, prints the insert's values and
-- exports two seconds.
--   ardour7-lua reload.lua SESSION_DIR EXPORT_DIR
local dir, out = arg[1], arg[2]
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "session.lua")
local s, p = load_lumeta_insert(dir)
for i = 0, 6 do print(string.format("param %d %.9g", i, ARDOUR.LuaAPI.get_processor_param(p, i, true))) end
export_two_seconds(s, out)
close_session()
print("reloaded")

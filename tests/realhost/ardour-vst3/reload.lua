-- Loads the session in a new process, prints the insert's program and
-- values and exports two seconds.
--   ardour7-lua reload.lua SESSION_DIR EXPORT_DIR
local dir, out = arg[1], arg[2]
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "insert.lua")
local s, p = load_lumeta_insert(dir)
settle()
print_insert(p, "reloaded")
export_two_seconds(s, out)
close_session()
print("reloaded")

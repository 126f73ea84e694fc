-- Loads the session, selects a factory program, holds the modulator
-- still, automates Mix with one step, exports two seconds and saves.
--   ardour7-lua program.lua SESSION_DIR EXPORT_DIR PROGRAM MIX_BEFORE MIX_AFTER STEP_SAMPLE
local dir, out, program = arg[1], arg[2], arg[3]
local before, after, step = tonumber(arg[4]), tonumber(arg[5]), tonumber(arg[6])
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "insert.lua")
local s, p = load_lumeta_insert(dir)
local plug = p:to_insert():plugin(0)
local preset = plug:preset_by_label(program)
assert(preset and preset.valid, "Ardour lists no program " .. program)
assert(plug:load_preset(preset), "Ardour could not select " .. program)
-- The plug-in applies the program in its next block and reports the
-- values, which Ardour takes a block later.
ARDOUR.LuaAPI.usleep(200000)
print_insert(p, "selected")
-- Rate 0 stops the modulator; once its smoothed rate has fallen to
-- nothing, a change of Stages restarts it at its start, where it stays.
-- So the render does not depend on how long the session idled.
ARDOUR.LuaAPI.set_processor_param(p, 5, 0)
ARDOUR.LuaAPI.usleep(200000)
local stages = ARDOUR.LuaAPI.get_processor_param(p, 1, true)
ARDOUR.LuaAPI.set_processor_param(p, 1, stages == 0 and 1 or 0)
ARDOUR.LuaAPI.usleep(100000)
ARDOUR.LuaAPI.set_processor_param(p, 1, stages)
-- A discrete step. The list counts in beats (1920 ticks each, 12.5
-- samples a tick at 120 bpm and 48 kHz), so the step sample is a whole
-- number of ticks.
local ac = p:to_automatable():automation_control(Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, 0), false)
local al = ac:alist()
al:set_interpolation(Evoral.InterpolationStyle.Discrete)
al:add(Temporal.timepos_t(0), before, false, false)
al:add(Temporal.timepos_t(step), after, false, false)
ac:set_automation_state(ARDOUR.AutoState.Play)
settle()
print_insert(p, "programmed")
export_two_seconds(s, out)
s:save_state("", false, false, false, false, false)
close_session()
print("programmed")

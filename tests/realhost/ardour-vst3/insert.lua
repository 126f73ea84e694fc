-- Shared by the VST3 session scripts. The tone session and the export
-- come from the LV2 session scripts.
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "../../lv2/ardour/session.lua")

-- The class id as Ardour writes it: the four words as 32 hex digits.
lumeta_vst3_uid = "6C756D657461A3F19B2D4E705C18E2B4"

-- Long enough for the plug-in's smoothed values to come to rest while the
-- transport stands (each takes about half a second at 48 kHz), so that
-- a render does not depend on how long Ardour idles before it exports.
function settle()
  ARDOUR.LuaAPI.usleep(1200000)
end


-- What the checks read, each line starting with tag: the preset Ardour
-- shows and the seven values.
function print_insert(p, tag)
  local preset = p:to_insert():plugin(0):last_preset()
  print(tag .. " program " .. (preset.valid and preset.label or ""))
  for i = 0, 6 do print(string.format("%s param %d %.17g", tag, i, ARDOUR.LuaAPI.get_processor_param(p, i, true))) end
end

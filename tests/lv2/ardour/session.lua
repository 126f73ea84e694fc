-- Shared by the session scripts.

-- The dummy engine at 48 kHz; no sound card is needed.
function start_dummy_engine()
  AudioEngine:set_backend("None (Dummy)", "", "")
  AudioEngine:set_sample_rate(48000)
  AudioEngine:start(false)
end

-- A session in dir with one stereo track whose first processor is the test
-- tone. Answers the session and the track.
function new_tone_session(dir)
  start_dummy_engine()
  local s = create_session(dir, "lumeta", 48000)
  assert(s, "no session")
  local t = s:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
  local tone = ARDOUR.LuaAPI.new_luaproc(s, "Lumeta test tone")
  assert(not tone:isnil(), "no test tone script")
  t:add_processor_by_index(tone, 0, nil, true)
  return s, t
end

-- Exports the first two seconds as float WAV to out/render.wav, then lets
-- the export object go while its session still exists: collected after
-- close_session, it would free what the session already freed.
function export_two_seconds(s, out)
  local e = s:simple_export()
  assert(e:set_preset("0d4c5a3e-7f41-4c39-9a8e-4c756d657461"), "no float export preset")
  e:set_folder(out)
  e:set_name("render")
  e:set_range(0, 96000)
  assert(e:run_export(), "export failed")
  e = nil
  collectgarbage()
end

-- The saved session in dir and the Lumeta insert on its track T, with
-- the engine started.
function load_lumeta_insert(dir)
  start_dummy_engine()
  local s = load_session(dir, "lumeta")
  assert(s, "the session did not load")
  local t = s:route_by_name("T")
  assert(not t:isnil(), "no track")
  local p = t:nth_plugin(1)
  assert(not p:isnil(), "no plug-in on the track")
  print("plugin " .. p:display_name())
  return s, p
end

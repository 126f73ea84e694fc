-- Shared by the session scripts: starts the dummy engine and makes a
-- session in dir with one stereo track whose first processor is the test
-- tone. Answers the session and the track.
function new_tone_session(dir)
  AudioEngine:set_backend("None (Dummy)", "", "")
  AudioEngine:set_sample_rate(48000)
  AudioEngine:start(false)
  local s = create_session(dir, "lumeta", 48000)
  assert(s, "no session")
  local t = s:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
  local tone = ARDOUR.LuaAPI.new_luaproc(s, "Lumeta test tone")
  assert(not tone:isnil(), "no test tone script")
  t:add_processor_by_index(tone, 0, nil, true)
  return s, t
end

-- A stereo test tone that follows the transport position, so an export
-- renders the same input every time; silence while the transport stands.
ardour { ["type"] = "dsp", name = "Lumeta test tone", category = "Utility", license = "MIT", author = "Lumeta tests", description = "A tone that follows the transport" }
function dsp_ioconfig () return { { audio_in = 2, audio_out = 2 } } end
function dsp_run (ins, outs, n_samples)
  local rolling = Session:transport_rolling ()
  local start = Session:transport_sample ()
  for c = 1, 2 do
    local o = outs[c]:array ()
    local hz = c == 1 and 220 or 277
    for i = 1, n_samples do
      if rolling then
        o[i] = 0.25 * math.sin (2 * math.pi * hz * (start + i - 1) / 48000)
      else
        o[i] = 0
      end
    end
  end
end

#pragma once

#include "framework/StateChunk.h"
#include "vst3/Vst3Interfaces.h"

namespace lumeta {
namespace vst3 {

// The saved state on a host's stream: the bytes of the VST2 bank chunk,
// the one state format of the design (a header, then per program its name,
// whether it holds values, and its values). A host may hand a stream that
// goes on past our bytes, so reading walks the format and takes exactly
// its own bytes, never "to the end".
class Vst3BankStream {
 public:
  // Writes all of chunk; false when the stream takes fewer bytes.
  static bool Write(IBStream* stream, const StateChunk& chunk) noexcept;  // [gui-thread]
  // Reads one bank of presetCount programs of parameterCount values into
  // chunk (replacing what it held). False for a stream that ends early, a
  // header that is not ours or of another version, a name longer than a
  // program name can be, a flag that is neither 0 nor 1, or a value that
  // is not finite; chunk is then to be ignored.
  static bool Read(IBStream* stream, int presetCount, int parameterCount, StateChunk& chunk) noexcept;  // [gui-thread]

 private:
  // Appends exactly n bytes from the stream to chunk.
  static bool Append(IBStream* stream, int n, StateChunk& chunk) noexcept;
};

}  // namespace vst3
}  // namespace lumeta

// Fuzz target: saved state as a host hands it back. The first byte picks
// the chunk kind and whether the rest is taken as raw bytes or as patches
// to the instance's own chunk of that kind.

#include "tests/fuzz/ByteReader.h"
#include "tests/fuzz/FuzzHost.h"

#include <cstdint>
#include <vector>

namespace lumeta {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader reader(data, size);
  std::uint8_t mode = reader.Byte();
  bool program = mode & 1;
  FuzzHost host;
  std::vector<unsigned char> chunk;
  if (mode & 2) {
    // Patches: (offset, xor) pairs on our own chunk, then a new length.
    chunk = host.TakeChunk(program);
    while (reader.Remaining() > 3) {
      std::uint16_t offset = reader.Raw<std::uint16_t>();
      std::uint8_t flip = reader.Byte();
      if (!chunk.empty()) chunk[offset % chunk.size()] ^= flip;
    }
    std::size_t length = reader.Byte() | (reader.Byte() << 8);
    if (length && length < chunk.size()) chunk.resize(length);
  } else {
    chunk.resize(reader.Remaining());
    reader.Bytes(chunk.data(), chunk.size());
  }
  // An exact-size copy, so a read past the given length is an overflow.
  std::vector<unsigned char> given(chunk);
  unsigned char none = 0;
  host.Dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(given.size()),
                given.empty() ? &none : given.data());
  host.CheckInvariants();
  host.ProcessAndCheck(0, 512, 0.25);
  return 0;
}

}  // namespace lumeta

/*
 * Moves a state chunk to and from a host stream that may take or give fewer bytes per call than
 * asked. Write loops until the whole chunk is out. Read grows the chunk piece by piece through
 * Append, since each piece tells how long the next one is, and checks each length, flag and value
 * as it arrives. The first failure ends the call, with no attempt to rewind the stream.
 */
#include "vst3/Vst3BankStream.h"

#include <cmath>
#include <cstring>

#include "framework/IPresetSlot.h"

namespace lumeta {
namespace vst3 {

bool Vst3BankStream::Write(IBStream* stream, const StateChunk& chunk) noexcept {
  if (!stream) return false;
  int done = 0;
  while (done < chunk.Size()) {
    int32 written = 0;
    void* from = const_cast<unsigned char*>(chunk.Bytes()) + done;
    if (stream->write(from, chunk.Size() - done, &written) != kResultOk) return false;
    // A count of 0 reported as success would loop forever, and one above the request would push
    // done past the chunk's end.
    if (written <= 0 || written > chunk.Size() - done) return false;
    done += written;
  }
  return true;
}

bool Vst3BankStream::Append(IBStream* stream, int n, StateChunk& chunk) noexcept {
  // Zero bytes succeed without touching the stream, which a parameterCount of 0 relies on.
  if (n <= 0) return n == 0;
  const int at = chunk.Size();
  if (chunk.ResizeZeroFilled(at + n) < 0) return false;
  int done = 0;
  while (done < n) {
    int32 read = 0;
    if (stream->read(chunk.Bytes() + at + done, n - done, &read) != kResultOk) return false;
    if (read <= 0 || read > n - done) return false;
    done += read;
  }
  return true;
}

bool Vst3BankStream::Read(IBStream* stream, int presetCount, int parameterCount, StateChunk& chunk) noexcept {
  chunk.Clear();
  if (!stream || presetCount < 0 || parameterCount < 0) return false;
  if (!Append(stream, 8, chunk)) return false;
  int position = 0;
  if (StateChunk::ReadChunkHeader(chunk, position) != StateChunk::kChunkVersion) return false;
  for (int i = 0; i < presetCount; ++i) {
    std::int32_t length = 0;
    if (!Append(stream, 4, chunk) || chunk.GetInt(length, chunk.Size() - 4) < 0) return false;
    if (length < 0 || length > static_cast<std::int32_t>(IPresetSlot::kNameCapacity)) return false;
    // The flag byte follows the name directly, so both come in one read: a length of 5 takes 6
    // bytes, and the last is the flag.
    if (!Append(stream, length + 1, chunk)) return false;
    const unsigned char flag = chunk.Bytes()[chunk.Size() - 1];
    if (flag > 1) return false;
    if (flag == 0) continue;
    const int from = chunk.Size();
    if (!Append(stream, parameterCount * 8, chunk)) return false;
    for (int p = 0; p < parameterCount; ++p) {
      double value = 0.0;
      if (chunk.GetDouble(value, from + p * 8) < 0 || !std::isfinite(value)) return false;
    }
  }
  return true;
}

}  // namespace vst3
}  // namespace lumeta

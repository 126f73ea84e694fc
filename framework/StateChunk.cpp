/*
 * Appends typed values to a growing byte buffer and reads them back from positions the caller
 * holds. The writers end in PutRaw, which grows the buffer before copying. The readers check
 * bounds first and return where the next value starts, so calls chain, and a -1 passed on fails
 * again. The data carries no type marks, so reads must repeat the order of the writes.
 */
#include "framework/StateChunk.h"

#include <cstring>

namespace lumeta {

namespace {
// Shifting fixes the byte order whatever the processor: 0x00010000 is stored as 00 00 01 00.
void StoreLE(unsigned char* out, std::uint64_t v, int width) {
  for (int i = 0; i < width; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint64_t LoadLE(const unsigned char* in, int width) {
  std::uint64_t v = 0;
  // The cast comes before the shift because a byte promotes only to int, too narrow for shifts up
  // to 56.
  for (int i = 0; i < width; ++i) v |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  return v;
}
}  // namespace

bool StateChunk::PutRaw(const void* data, int size) noexcept {
  if (size < 0) return false;
  // Returns before data is used, so an empty source may have no storage.
  if (size == 0) return true;
  std::size_t old = bytes_.Size();
  if (!bytes_.Resize(old + static_cast<std::size_t>(size))) return false;
  std::memcpy(bytes_.Data() + old, data, static_cast<std::size_t>(size));
  return true;
}

bool StateChunk::PutInt(std::int32_t value) noexcept {
  unsigned char b[4];
  StoreLE(b, static_cast<std::uint32_t>(value), 4);
  return PutRaw(b, 4);
}

bool StateChunk::PutDouble(double value) noexcept {
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  unsigned char b[8];
  StoreLE(b, bits, 8);
  return PutRaw(b, 8);
}

bool StateChunk::PutByte(std::uint8_t value) noexcept { return PutRaw(&value, 1); }

bool StateChunk::PutText(const char* text) noexcept {
  if (!text) text = "";
  std::size_t n = std::strlen(text);
  if (n > 0x7fffffff) return false;
  return PutInt(static_cast<std::int32_t>(n)) && PutRaw(text, static_cast<int>(n));
}

bool StateChunk::PutBytes(const StateChunk& other) noexcept {
  // Growing the buffer could move the very bytes being copied, so a chunk can't be appended to
  // itself.
  if (&other == this) return false;
  return PutRaw(other.Bytes(), other.Size());
}

bool StateChunk::Fits(int position, int width) const noexcept {
  // The sum is taken in 64 bits, so a position near the int limit can't wrap and pass.
  return position >= 0 && static_cast<long long>(position) + width <= Size();
}

int StateChunk::GetInt(std::int32_t& result, int position) const noexcept {
  if (!Fits(position, 4)) return -1;
  result = static_cast<std::int32_t>(static_cast<std::uint32_t>(LoadLE(Bytes() + position, 4)));
  return position + 4;
}

int StateChunk::GetDouble(double& result, int position) const noexcept {
  if (!Fits(position, 8)) return -1;
  std::uint64_t bits = LoadLE(Bytes() + position, 8);
  std::memcpy(&result, &bits, 8);
  return position + 8;
}

int StateChunk::GetByte(std::uint8_t& result, int position) const noexcept {
  if (!Fits(position, 1)) return -1;
  result = Bytes()[position];
  return position + 1;
}

int StateChunk::GetText(char* result, int resultSize, int position) const noexcept {
  std::int32_t length = 0;
  int start = GetInt(length, position);
  if (start < 0 || length < 0) return -1;
  long long end = static_cast<long long>(start) + length;
  if (end > 0x7fffffff) return -1;
  if (length == 0) {
    if (result && resultSize > 0) result[0] = '\0';
    return static_cast<int>(end);
  }
  // The result stays untouched here. With 10 bytes in all and a length of 20 at position 0, the
  // answer is 24.
  if (end > Size()) return static_cast<int>(end);  // the next read from here fails
  if (result && resultSize > 0) {
    const unsigned char* text = Bytes() + start;
    int n = 0;
    while (n < length && n < resultSize - 1 && text[n] != 0) ++n;
    std::memcpy(result, text, static_cast<std::size_t>(n));
    result[n] = '\0';
  }
  // Skips the whole stored text even if the copy was cut: length 5 at position 0 with room for 4
  // copies 3 characters and answers 9.
  return static_cast<int>(end);
}

int StateChunk::ResizeZeroFilled(int n) noexcept {
  if (n < 0) return -1;
  int old = Size();
  if (!bytes_.Resize(static_cast<std::size_t>(n))) return -1;
  if (n > old) std::memset(bytes_.Data() + old, 0, static_cast<std::size_t>(n - old));
  return old;
}

void StateChunk::WriteChunkHeader(StateChunk& chunk) noexcept {
  chunk.Clear();
  chunk.PutInt(kChunkTag);
  chunk.PutInt(kChunkVersion);
}

std::int32_t StateChunk::ReadChunkHeader(const StateChunk& chunk, int& position) noexcept {
  std::int32_t tag = 0;
  // Without the tag, position stays put, so the caller can read headerless data from the same
  // place.
  if (chunk.GetInt(tag, position) < 0 || tag != kChunkTag) return 0;
  std::int32_t version = 0;
  if (chunk.GetInt(version, position + 4) < 0) {
    // A tag with its version cut off also answers 0; the -1 tells it apart from headerless data
    // and makes further reads fail.
    position = -1;
    return 0;
  }
  position += 8;
  return version;
}

}  // namespace lumeta

#pragma once

#include "framework/GrowBuffer.h"

#include <cstdint>

namespace lumeta {

// The byte buffer that holds every saved state. Numbers are little-endian;
// texts are a signed 32-bit length followed by the characters, with no
// terminator. Reads answer the new position, or -1 when the value does not
// fit in the data (the result is then left alone).
class StateChunk {
 public:
  static constexpr std::int32_t kChunkTag = 0x70666674;
  static constexpr std::int32_t kChunkVersion = 0x00010000;

  StateChunk() noexcept : bytes_(4096) {}

  bool PutInt(std::int32_t value) noexcept;
  bool PutDouble(double value) noexcept;
  bool PutByte(std::uint8_t value) noexcept;
  bool PutText(const char* text) noexcept;
  bool PutBytes(const StateChunk& other) noexcept;
  bool PutRaw(const void* data, int size) noexcept;

  int GetInt(std::int32_t& result, int position) const noexcept;
  int GetDouble(double& result, int position) const noexcept;
  int GetByte(std::uint8_t& result, int position) const noexcept;
  // Copies at most resultSize - 1 characters (the text stops at a zero
  // byte). A negative length is corrupt data and answers -1.
  int GetText(char* result, int resultSize, int position) const noexcept;

  int Size() const noexcept { return static_cast<int>(bytes_.Size()); }
  const unsigned char* Bytes() const noexcept { return bytes_.Data(); }
  unsigned char* Bytes() noexcept { return bytes_.Data(); }
  void Clear() noexcept { bytes_.Clear(); }
  // Room for n bytes without changing the size; false when memory runs out.
  bool Reserve(int n) noexcept { return n <= 0 || bytes_.Reserve(static_cast<std::size_t>(n)); }
  // Exchanges the bytes with other's; allocates nothing.
  void Swap(StateChunk& other) noexcept { bytes_.Swap(other.bytes_); }
  // Sets the size to n, zero-filling any new bytes; answers the old size,
  // or -1 when memory runs out (the chunk is then unchanged).
  int ResizeZeroFilled(int n) noexcept;

  static void WriteChunkHeader(StateChunk& chunk) noexcept;
  // Answers the format version (0 when the data has no header) and moves
  // position past the header.
  static std::int32_t ReadChunkHeader(const StateChunk& chunk, int& position) noexcept;

 private:
  bool Fits(int position, int width) const noexcept;
  GrowBuffer bytes_;
};

}  // namespace lumeta

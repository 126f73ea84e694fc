#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lumeta {

// Reads a fuzzer's input front to back; once it is used up every read
// answers zero, so any input is a complete, valid script.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) noexcept : data_(data), size_(size) {}

  bool Empty() const noexcept { return position_ >= size_; }
  std::size_t Remaining() const noexcept { return Empty() ? 0 : size_ - position_; }

  std::uint8_t Byte() noexcept { return Empty() ? 0 : data_[position_++]; }

  template <typename T>
  T Raw() noexcept {
    unsigned char bytes[sizeof(T)] = {};
    for (unsigned char& b : bytes) b = Byte();
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }

  // One of the table's values, or (for a selector past its end) raw bytes.
  template <typename T, std::size_t N>
  T Pick(const T (&table)[N]) noexcept {
    std::uint8_t selector = Byte();
    if (selector < N) return table[selector];
    if (selector < 2 * N) return table[selector - N];
    return Raw<T>();
  }

  // Up to maxBytes bytes, copied into out; answers how many.
  std::size_t Bytes(unsigned char* out, std::size_t maxBytes) noexcept {
    std::size_t n = Remaining() < maxBytes ? Remaining() : maxBytes;
    if (n) std::memcpy(out, data_ + position_, n);
    position_ += n;
    return n;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace lumeta

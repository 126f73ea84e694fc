#pragma once

#include <cstddef>

namespace lumeta {

// A growable contiguous byte buffer. Growth leaves extra room of at least the
// granularity (about half the new size for large buffers) so that repeated
// appends allocate rarely; storage is released only when the size falls well
// below the allocation. A failed allocation keeps the old storage and size.
class GrowBuffer {
 public:
  explicit GrowBuffer(std::size_t granularity = 4096) noexcept;
  ~GrowBuffer();
  GrowBuffer(const GrowBuffer&) = delete;
  GrowBuffer& operator=(const GrowBuffer&) = delete;
  GrowBuffer(GrowBuffer&& other) noexcept;
  GrowBuffer& operator=(GrowBuffer&& other) noexcept;

  // Sets the used size; bytes beyond the old size are not initialised.
  // Answers false (and changes nothing) when memory runs out.
  bool Resize(std::size_t bytes) noexcept;
  // Empties the buffer. Like any shrink it keeps storage that is not far
  // larger than the granularity, so that a buffer which is emptied and
  // refilled (a state written again) allocates only the first time.
  void Clear() noexcept { Resize(0); }
  // Makes room for bytes without changing the size; false when memory runs
  // out.
  bool Reserve(std::size_t bytes) noexcept;
  // Exchanges contents, room and granularity with other; allocates nothing.
  void Swap(GrowBuffer& other) noexcept;

  unsigned char* Data() noexcept { return storage_; }
  const unsigned char* Data() const noexcept { return storage_; }
  std::size_t Size() const noexcept { return used_; }

 private:
  unsigned char* storage_ = nullptr;
  std::size_t allocated_ = 0;
  std::size_t used_ = 0;
  std::size_t granularity_;
};

}  // namespace lumeta

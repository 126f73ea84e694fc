/*
 * Manages one heap block whose allocated and used sizes are tracked apart. Resize goes through
 * Reserve to grow and reallocates by itself to shrink, and both store a new pointer only once
 * realloc has succeeded. Moves and Swap hand the block over by pointer, so each block keeps a
 * single owner that frees it.
 */
#include "framework/GrowBuffer.h"

#include <cstdlib>

namespace lumeta {

// A granularity of 0 becomes 1, so the shrink in Resize never asks realloc for 0 bytes.
GrowBuffer::GrowBuffer(std::size_t granularity) noexcept : granularity_(granularity ? granularity : 1) {}

GrowBuffer::~GrowBuffer() { std::free(storage_); }

GrowBuffer::GrowBuffer(GrowBuffer&& other) noexcept
    : storage_(other.storage_), allocated_(other.allocated_), used_(other.used_), granularity_(other.granularity_) {
  other.storage_ = nullptr;
  other.allocated_ = 0;
  other.used_ = 0;
}

GrowBuffer& GrowBuffer::operator=(GrowBuffer&& other) noexcept {
  if (this != &other) {
    std::free(storage_);
    storage_ = other.storage_;
    allocated_ = other.allocated_;
    used_ = other.used_;
    granularity_ = other.granularity_;
    other.storage_ = nullptr;
    other.allocated_ = 0;
    other.used_ = 0;
  }
  return *this;
}

bool GrowBuffer::Reserve(std::size_t bytes) noexcept {
  if (bytes <= allocated_) return true;
  // With granularity 4096, Reserve(100) allocates 4196 bytes and Reserve(10000) allocates 15000;
  // the next check refuses a sum that would wrap around.
  std::size_t extra = bytes / 2 > granularity_ ? bytes / 2 : granularity_;
  if (bytes > static_cast<std::size_t>(-1) - extra) return false;
  void* grown = std::realloc(storage_, bytes + extra);
  if (!grown) return false;
  storage_ = static_cast<unsigned char*>(grown);
  allocated_ = bytes + extra;
  return true;
}

void GrowBuffer::Swap(GrowBuffer& other) noexcept {
  unsigned char* storage = storage_;
  std::size_t allocated = allocated_;
  std::size_t used = used_;
  std::size_t granularity = granularity_;
  storage_ = other.storage_;
  allocated_ = other.allocated_;
  used_ = other.used_;
  granularity_ = other.granularity_;
  other.storage_ = storage;
  other.allocated_ = allocated;
  other.used_ = used;
  other.granularity_ = granularity;
}

bool GrowBuffer::Resize(std::size_t bytes) noexcept {
  if (bytes > allocated_) {
    if (!Reserve(bytes)) return false;
  } else if (bytes + granularity_ < allocated_ / 4) {
    // Shrinking well below the allocation gives memory back; a failed
    // shrink simply keeps the larger block.
    std::size_t keep = bytes + granularity_;
    // With granularity 4096 and 40000 bytes allocated, Resize(0) keeps 4096 bytes, because 4096 is
    // below 10000.
    void* shrunk = std::realloc(storage_, keep);
    if (shrunk) {
      storage_ = static_cast<unsigned char*>(shrunk);
      allocated_ = keep;
    }
  }
  used_ = bytes;
  return true;
}

}  // namespace lumeta

/*
 * Replaces the global allocation operators with malloc and free, adding one to a shared atomic
 * counter for each request. The array forms call the single-object ones, so an array is counted
 * once, and deletes leave the count alone.
 */
#include "tests/support/AllocationCounter.h"

// The replaced allocator pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

namespace lumeta {

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

long AllocationCount() noexcept { return gAllocations.load(); }

}  // namespace lumeta

void* operator new(std::size_t size) {
  lumeta::gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would read as out of memory here, so a size of 0 asks for 1
  // byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  lumeta::gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

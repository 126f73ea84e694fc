#include "tests/support/LockedAllocationCounter.h"

#include <atomic>
#include <cstddef>

#include "sys/RecursiveLock.h"

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define LUMETA_COUNT_LOCKED_ALLOCATIONS 1
#endif

namespace lumeta {

namespace {
std::atomic<RecursiveLock*> gWatched{nullptr};
std::atomic<long> gUnderLock{0};

#if defined(LUMETA_COUNT_LOCKED_ALLOCATIONS)
void Note() noexcept {
  RecursiveLock* lock = gWatched.load(std::memory_order_relaxed);
  if (lock && lock->HeldByThisThread()) gUnderLock.fetch_add(1, std::memory_order_relaxed);
}
#endif
}  // namespace

bool LockedAllocationCountAvailable() noexcept {
#if defined(LUMETA_COUNT_LOCKED_ALLOCATIONS)
  return true;
#else
  return false;
#endif
}

void WatchLockForAllocations(RecursiveLock* lock) noexcept { gWatched.store(lock); }

long AllocatorCallsUnderLock() noexcept { return gUnderLock.load(); }

}  // namespace lumeta

#if defined(LUMETA_COUNT_LOCKED_ALLOCATIONS)
// glibc's own entry points stay reachable under these names, so the
// replacements only count and hand over.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);

void* malloc(std::size_t size) {
  lumeta::Note();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  lumeta::Note();
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
  lumeta::Note();
  return __libc_realloc(pointer, size);
}
// Giving memory back is allocator work too: it takes the allocator's lock
// and may return a large block to the system.
void free(void* pointer) {
  if (pointer) lumeta::Note();
  __libc_free(pointer);
}
}
#endif

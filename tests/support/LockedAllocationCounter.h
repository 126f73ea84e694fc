#pragma once

namespace lumeta {

class RecursiveLock;

// Test programs that link LockedAllocationCounter.cpp replace the C
// library's allocator entry points (malloc, calloc, realloc and free, and
// through them operator new and delete) with ones that count the calls
// made while the calling thread holds the watched lock. Only on glibc without a sanitizer, which
// would own the allocator itself; elsewhere counting is not available.
bool LockedAllocationCountAvailable() noexcept;
void WatchLockForAllocations(RecursiveLock* lock) noexcept;
long AllocatorCallsUnderLock() noexcept;

}  // namespace lumeta

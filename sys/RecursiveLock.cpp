#include "sys/RecursiveLock.h"

#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>

#include <mutex>
#endif

namespace lumeta {

#ifdef _WIN32
using PlatformLock = CRITICAL_SECTION;
#else
using PlatformLock = std::mutex;
#endif

static_assert(sizeof(PlatformLock) <= 64, "lock storage too small");
static_assert(alignof(PlatformLock) <= 16, "lock storage under-aligned");

namespace {

PlatformLock* Native(unsigned char* storage) { return std::launder(reinterpret_cast<PlatformLock*>(storage)); }

void YieldToOthers() noexcept {
#ifdef _WIN32
  SwitchToThread();
#else
  sched_yield();
#endif
}

}  // namespace

#ifdef _WIN32
RecursiveLock::RecursiveLock() noexcept { InitializeCriticalSection(new (storage_) CRITICAL_SECTION); }
RecursiveLock::~RecursiveLock() { DeleteCriticalSection(Native(storage_)); }
// The thread information block is per thread; its self pointer (NT_TIB's
// Self, at gs:0x30 on x86-64 and fs:0x18 on x86) is read from a segment
// register without a call into the system. Read here rather than through
// NtCurrentTeb, whose inline form trips GCC's array-bounds check on x86.
std::uintptr_t RecursiveLock::ThisThread() noexcept {
  std::uintptr_t block;
#if defined(__x86_64__)
  __asm__("movq %%gs:0x30, %0" : "=r"(block));
#else
  __asm__("movl %%fs:0x18, %0" : "=r"(block));
#endif
  return block;
}
bool RecursiveLock::TryTake() noexcept { return TryEnterCriticalSection(Native(storage_)) != 0; }
void RecursiveLock::Take() noexcept { EnterCriticalSection(Native(storage_)); }
void RecursiveLock::Release() noexcept { LeaveCriticalSection(Native(storage_)); }
#else
RecursiveLock::RecursiveLock() noexcept { new (storage_) std::mutex(); }
RecursiveLock::~RecursiveLock() { Native(storage_)->~mutex(); }
// The thread pointer is the address of the thread's own control block
// (pthread_self answers the same): never 0 for a live thread, and read
// from a segment register without a call.
std::uintptr_t RecursiveLock::ThisThread() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  return reinterpret_cast<std::uintptr_t>(__builtin_thread_pointer());
#else
  return static_cast<std::uintptr_t>(pthread_self());
#endif
}
bool RecursiveLock::TryTake() noexcept { return Native(storage_)->try_lock(); }
void RecursiveLock::Take() noexcept { Native(storage_)->lock(); }
void RecursiveLock::Release() noexcept { Native(storage_)->unlock(); }
#endif

void RecursiveLock::Enter() noexcept {
  const std::uintptr_t self = ThisThread();
  if (owner_.load(std::memory_order_relaxed) == self) {
    ++depth_;
    return;
  }
  while (audioWaiting_.load(std::memory_order_acquire) != 0) YieldToOthers();
  Take();
  Taken(self);
}

void RecursiveLock::EnterForAudio() noexcept {
  const std::uintptr_t self = ThisThread();
  if (owner_.load(std::memory_order_relaxed) == self) {
    ++depth_;
    return;
  }
  // try_lock may fail without cause; that only costs the announcement.
  if (!TryTake()) {
    audioWaiting_.fetch_add(1, std::memory_order_acq_rel);
    Take();
    audioWaiting_.fetch_sub(1, std::memory_order_acq_rel);
  }
  Taken(self);
}

void RecursiveLock::Leave() noexcept {
  if (--depth_ > 0) return;
  owner_.store(0, std::memory_order_relaxed);
  Release();
}

bool RecursiveLock::HeldByThisThread() const noexcept { return owner_.load(std::memory_order_relaxed) == ThisThread(); }

}  // namespace lumeta

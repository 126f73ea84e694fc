#include "sys/RecursiveLock.h"

#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#endif

namespace lumeta {

#ifdef _WIN32
using PlatformLock = CRITICAL_SECTION;
#else
// A lock word of our own on the futex: 0 free, 1 held, 2 held with
// waiters (U. Drepper, "Futexes Are Tricky", 2011, mutex 3). The C
// library's try-lock carries a symbol version of glibc 2.34, which would
// make that the oldest C library the plug-in loads on; this needs only the
// system call. The uncontended take and release are one atomic operation
// each, with no call.
using PlatformLock = std::atomic<int>;
static_assert(sizeof(std::atomic<int>) == sizeof(int), "the futex word is an int");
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
RecursiveLock::RecursiveLock() noexcept { new (storage_) std::atomic<int>(0); }
RecursiveLock::~RecursiveLock() {}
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
namespace {
// Waits while *word still holds expected; any wake, signal or change of
// the word returns, and the caller looks again.
void FutexWait(std::atomic<int>* word, int expected) noexcept {
  syscall(SYS_futex, reinterpret_cast<int*>(word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}
void FutexWakeOne(std::atomic<int>* word) noexcept {
  syscall(SYS_futex, reinterpret_cast<int*>(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
}  // namespace

bool RecursiveLock::TryTake() noexcept {
  int expected = 0;
  return Native(storage_)->compare_exchange_strong(expected, 1, std::memory_order_acquire);
}
void RecursiveLock::Take() noexcept {
  std::atomic<int>* word = Native(storage_);
  int seen = 0;
  if (word->compare_exchange_strong(seen, 1, std::memory_order_acquire)) return;
  // Held: mark that someone waits, so the release wakes a waiter.
  if (seen != 2) seen = word->exchange(2, std::memory_order_acquire);
  while (seen != 0) {
    FutexWait(word, 2);
    seen = word->exchange(2, std::memory_order_acquire);
  }
}
void RecursiveLock::Release() noexcept {
  std::atomic<int>* word = Native(storage_);
  if (word->fetch_sub(1, std::memory_order_release) != 1) {
    word->store(0, std::memory_order_release);
    FutexWakeOne(word);
  }
}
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

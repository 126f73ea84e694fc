#include "sys/RecursiveLock.h"

#include "sys/ThreadRules.h"

#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <mutex>
#endif

namespace lumeta {

#ifdef _WIN32
using PlatformLock = CRITICAL_SECTION;
#else
using PlatformLock = std::recursive_mutex;
#endif

static_assert(sizeof(PlatformLock) <= 64, "lock storage too small");
static_assert(alignof(PlatformLock) <= 16, "lock storage under-aligned");

namespace {
PlatformLock* Native(unsigned char* storage) { return std::launder(reinterpret_cast<PlatformLock*>(storage)); }
}  // namespace

#ifdef _WIN32
RecursiveLock::RecursiveLock() noexcept { InitializeCriticalSection(new (storage_) CRITICAL_SECTION); }
RecursiveLock::~RecursiveLock() { DeleteCriticalSection(Native(storage_)); }
void RecursiveLock::Enter() noexcept {
  EnterCriticalSection(Native(storage_));
  NoteEntered();
}
void RecursiveLock::Leave() noexcept {
  NoteLeaving();
  LeaveCriticalSection(Native(storage_));
}
#else
RecursiveLock::RecursiveLock() noexcept { new (storage_) std::recursive_mutex(); }
RecursiveLock::~RecursiveLock() { Native(storage_)->~recursive_mutex(); }
void RecursiveLock::Enter() noexcept {
  Native(storage_)->lock();
  NoteEntered();
}
void RecursiveLock::Leave() noexcept {
  NoteLeaving();
  Native(storage_)->unlock();
}
#endif

#if defined(LUMETA_THREAD_CHECKS)
void RecursiveLock::NoteEntered() noexcept {
  if (depth_++ == 0) owner_.store(CurrentThreadNumber(), std::memory_order_relaxed);
}
void RecursiveLock::NoteLeaving() noexcept {
  if (--depth_ == 0) owner_.store(0, std::memory_order_relaxed);
}
bool RecursiveLock::HeldByThisThread() const noexcept {
  return owner_.load(std::memory_order_relaxed) == CurrentThreadNumber();
}
#endif

}  // namespace lumeta

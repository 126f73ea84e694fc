#pragma once

#if defined(LUMETA_THREAD_CHECKS)
#include <atomic>
#endif

namespace lumeta {

// A re-entrant lock: a thread that holds it may take it again, and it is
// free once every Enter has been matched by a Leave. A critical section on
// Windows (the mingw win32 thread model has no std::mutex), a recursive
// mutex elsewhere.
class RecursiveLock {
 public:
  RecursiveLock() noexcept;
  ~RecursiveLock();
  RecursiveLock(const RecursiveLock&) = delete;
  RecursiveLock& operator=(const RecursiveLock&) = delete;

  void Enter() noexcept;  // [any-thread]
  void Leave() noexcept;  // [any-thread]
#if defined(LUMETA_THREAD_CHECKS)
  // Test builds only: whether the calling thread holds the lock.
  bool HeldByThisThread() const noexcept;  // [any-thread]
#endif

 private:
#if defined(LUMETA_THREAD_CHECKS)
  void NoteEntered() noexcept;
  void NoteLeaving() noexcept;
#else
  void NoteEntered() noexcept {}
  void NoteLeaving() noexcept {}
#endif

  // Room for the platform's lock object, constructed in place so that
  // creating a lock never allocates.
  alignas(16) unsigned char storage_[64];
#if defined(LUMETA_THREAD_CHECKS)
  // Written only by the holder, read by anyone: the holder's thread number
  // (0 when free) and how often it has entered.
  std::atomic<unsigned long long> owner_{0};
  int depth_ = 0;
#endif
};

// Holds a RecursiveLock for the lifetime of a scope.
class LockHold {
 public:
  explicit LockHold(RecursiveLock& lock) noexcept : lock_(lock) { lock_.Enter(); }
  ~LockHold() { lock_.Leave(); }
  LockHold(const LockHold&) = delete;
  LockHold& operator=(const LockHold&) = delete;

 private:
  RecursiveLock& lock_;
};

}  // namespace lumeta

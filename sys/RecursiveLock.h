#pragma once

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

  void Enter() noexcept;
  void Leave() noexcept;

 private:
  // Room for the platform's lock object, constructed in place so that
  // creating a lock never allocates.
  alignas(16) unsigned char storage_[64];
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

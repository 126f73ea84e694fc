#pragma once

#include <atomic>
#include <cstdint>

namespace lumeta {

// A re-entrant lock that hands itself to a waiting audio callback first.
//
// A thread that holds it may take it again, and it is free once every
// Enter has been matched by a Leave. Beneath is a plain platform lock (a
// critical section on Windows, where the mingw win32 thread model has no
// std::mutex; a std::mutex elsewhere); the owner and the depth are kept
// here, so re-entering costs no call into the system.
//
// Fairness: a host's user-interface thread may issue requests back to back
// and would otherwise take a plain mutex again within microseconds of
// releasing it, long before a woken audio thread runs; the audio thread
// could then wait behind hundreds of requests. So EnterForAudio first
// tries the lock, and only when that fails announces that an audio
// callback waits before it blocks. Enter, on every other path, yields
// while such an announcement stands, unless its thread already holds the
// lock (waiting there would wait for itself). At most the request that
// holds the lock, and one that had passed the check before the
// announcement, run before the audio callback. A ticket lock would give
// the same bound but make every uncontended audio call pay a second
// locked operation; here the uncontended call pays one, as before.
class RecursiveLock {
 public:
  RecursiveLock() noexcept;
  ~RecursiveLock();
  RecursiveLock(const RecursiveLock&) = delete;
  RecursiveLock& operator=(const RecursiveLock&) = delete;

  // Every path but the audio callbacks': yields to a waiting audio callback
  // before it takes the lock, unless this thread holds it already.
  void Enter() noexcept;  // [any-thread]
  // The audio callbacks': never yields, and announces itself while it waits.
  void EnterForAudio() noexcept;  // [audio-thread]
  void Leave() noexcept;          // [any-thread]
  // Whether the calling thread holds the lock.
  bool HeldByThisThread() const noexcept;  // [any-thread]
  // How many audio callbacks are waiting for the lock right now.
  int AudioWaiting() const noexcept { return audioWaiting_.load(std::memory_order_relaxed); }  // [any-thread]

 private:
  // An identity of the calling thread that is cheap to read: the audio
  // path reads it on every call.
  static std::uintptr_t ThisThread() noexcept;
  bool TryTake() noexcept;
  void Take() noexcept;
  void Release() noexcept;
  void Taken(std::uintptr_t self) noexcept {
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
  }

  // Room for the platform's lock object, constructed in place so that
  // creating a lock never allocates.
  alignas(16) unsigned char storage_[64];
  // The holder's identity, 0 while free. Only the holder writes it, so a
  // thread that reads its own identity here holds the lock.
  std::atomic<std::uintptr_t> owner_{0};
  int depth_ = 0;  // touched only by the holder
  std::atomic<int> audioWaiting_{0};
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

// The same for an audio callback's whole run.
class AudioLockHold {
 public:
  explicit AudioLockHold(RecursiveLock& lock) noexcept : lock_(lock) { lock_.EnterForAudio(); }
  ~AudioLockHold() { lock_.Leave(); }
  AudioLockHold(const AudioLockHold&) = delete;
  AudioLockHold& operator=(const AudioLockHold&) = delete;

 private:
  RecursiveLock& lock_;
};

}  // namespace lumeta

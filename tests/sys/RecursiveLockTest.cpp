#include <gtest/gtest.h>

#include <atomic>

#include "sys/RecursiveLock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <thread>
#endif

namespace lumeta {

namespace {

// The Windows toolchain's runtime has no std::thread.
class TestThread {
 public:
  template <typename Body>
  explicit TestThread(Body& body) {
#ifdef _WIN32
    handle_ = CreateThread(nullptr, 0, &Run<Body>, &body, 0, nullptr);
#else
    thread_ = std::thread([&body] { body(); });
#endif
  }
  TestThread(const TestThread&) = delete;
  TestThread& operator=(const TestThread&) = delete;
  ~TestThread() { Join(); }
  void Join() {
#ifdef _WIN32
    if (handle_) {
      WaitForSingleObject(handle_, INFINITE);
      CloseHandle(handle_);
      handle_ = nullptr;
    }
#else
    if (thread_.joinable()) thread_.join();
#endif
  }

 private:
#ifdef _WIN32
  template <typename Body>
  static DWORD WINAPI Run(void* body) {
    (*static_cast<Body*>(body))();
    return 0;
  }
  HANDLE handle_ = nullptr;
#else
  std::thread thread_;
#endif
};

// Work that takes a while without measuring time.
void Busy(int steps) {
  volatile int sink = 0;
  for (int i = 0; i < steps; ++i) sink = sink + i;
}

TEST(RecursiveLock, ReentersOnEveryPathAndKnowsItsHolder) {
  RecursiveLock lock;
  EXPECT_FALSE(lock.HeldByThisThread());
  lock.EnterForAudio();
  lock.Enter();  // a hook the audio callback calls takes it again
  lock.EnterForAudio();
  EXPECT_TRUE(lock.HeldByThisThread());
  bool heldElsewhere = true;
  auto probe = [&] { heldElsewhere = lock.HeldByThisThread(); };
  TestThread(probe).Join();
  EXPECT_FALSE(heldElsewhere);
  lock.Leave();
  lock.Leave();
  EXPECT_TRUE(lock.HeldByThisThread());
  lock.Leave();
  EXPECT_FALSE(lock.HeldByThisThread());

  // Free again: another thread takes it at once.
  bool took = false;
  auto taker = [&] {
    LockHold hold(lock);
    took = lock.HeldByThisThread();
  };
  TestThread(taker).Join();
  EXPECT_TRUE(took);
}

// A host's user-interface thread issuing requests back to back must not
// keep an audio callback waiting behind request after request. Counted in
// requests, not time: a request that starts while an audio callback has
// announced that it waits may only be one that had already passed its
// check when the announcement came, so at most one per wait.
TEST(RecursiveLockThreads, AudioWaitsBehindOneRequestAtMost) {
  // Enough waits to be sure, or enough calls to give up on a machine too
  // busy to run both threads at once.
  constexpr int kWaitsWanted = 200;
  constexpr int kMostAudioCalls = 200000;
  RecursiveLock lock;
  std::atomic<int> startedWhileAudioWaited{0};
  std::atomic<int> endedWithAudioWaiting{0};
  std::atomic<int> requests{0};
  std::atomic<bool> audioDone{false};
  auto ui = [&] {
    while (!audioDone.load()) {
      LockHold hold(lock);
      requests.fetch_add(1);
      if (lock.AudioWaiting() > 0) startedWhileAudioWaited.fetch_add(1);
      Busy(200);
      if (lock.AudioWaiting() > 0) endedWithAudioWaiting.fetch_add(1);
    }
  };
  int worst = 0;
  auto audio = [&] {
    while (requests.load() == 0) Busy(100);
    for (int i = 0; i < kMostAudioCalls && endedWithAudioWaiting.load() < kWaitsWanted; ++i) {
      {
        AudioLockHold hold(lock);
        const int behind = startedWhileAudioWaited.exchange(0);
        if (behind > worst) worst = behind;
        Busy(50);
      }
      Busy(2000);
    }
    audioDone.store(true);
  };
  {
    TestThread uiThread(ui);
    TestThread audioThread(audio);
  }
  EXPECT_LE(worst, 1);
  EXPECT_GT(endedWithAudioWaiting.load(), 0) << "the audio thread never had to wait; the check proved nothing";
}

// A hook that an audio callback calls takes the lock again while another
// audio callback (a second host thread) waits for it; yielding to that
// waiter would wait for this very thread.
TEST(RecursiveLockThreads, TheHolderNeverYieldsToAWaiterOfItsOwnLock) {
  RecursiveLock lock;
  lock.EnterForAudio();
  std::atomic<bool> second{false};
  auto waiter = [&] {
    AudioLockHold hold(lock);
    second.store(true);
  };
  TestThread other(waiter);
  while (lock.AudioWaiting() == 0) Busy(100);
  {
    LockHold again(lock);
    EXPECT_TRUE(lock.HeldByThisThread());
  }
  EXPECT_FALSE(second.load());
  lock.Leave();
  other.Join();
  EXPECT_TRUE(second.load());
  EXPECT_EQ(lock.AudioWaiting(), 0);
}

}  // namespace

}  // namespace lumeta

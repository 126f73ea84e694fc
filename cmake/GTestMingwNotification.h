#pragma once

// The mingw runtime of the Windows builds (win32 thread model) has no
// std::mutex or std::condition_variable, which GoogleTest's Notification
// class is written with. GoogleTest lets a port supply its own; this one
// spins on an atomic flag. Only GoogleTest's own thread helpers use it.

#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() : notified_(false) {}
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { notified_.store(true); }
  void WaitForNotification() {
    while (!notified_.load()) {
    }
  }

 private:
  std::atomic<bool> notified_;
};

}  // namespace internal
}  // namespace testing

#pragma once

// What the benchmark needs from the operating system: the clock, sleeping
// to a deadline, threads and their priority. One implementation per
// system (PlatformLinux.cpp, PlatformWindows.cpp); the toolchain's Windows
// runtime has no std::thread, and its std::chrono clocks are not the
// system's precise one.

#include <cstdint>
#include <string>

namespace lumeta {

// The system's monotonic clock in nanoseconds: CLOCK_MONOTONIC on Linux
// (what std::chrono::steady_clock reads there), QueryPerformanceCounter on
// Windows.
std::int64_t NowNs();

// Returns at or just after deadline, a time on NowNs's clock.
void SleepUntilNs(std::int64_t deadline);
void SleepMs(int ms);

// Asks for the priority a host gives its audio thread, for the calling
// thread. Describes the outcome in one line either way; false when the
// thread stays at normal priority.
bool RaiseToRealtime(std::string& outcome);

// For the benchmark's lifetime: Windows sleeps in 15.6 ms steps unless
// asked for 1 ms, which would make the UI thread's 10 ms pace 15.6 ms.
class FineSleepScope {
 public:
  FineSleepScope();
  ~FineSleepScope();
  FineSleepScope(const FineSleepScope&) = delete;
  FineSleepScope& operator=(const FineSleepScope&) = delete;
};

struct BenchThread;
// Null when the thread could not be started.
BenchThread* StartBenchThread(void (*body)(void*), void* argument);
// Waits for the thread to end and frees it.
void JoinBenchThread(BenchThread* thread);

}  // namespace lumeta

#include <windows.h>

#include <new>

#include "bench/realtime/Platform.h"

namespace lumeta {

namespace {

constexpr std::int64_t kNsPerSecond = 1000000000;
// Sleep(1) may take up to two milliseconds even at 1 ms timer resolution
// (and longer under wine), so the last stretch before a deadline is spun.
constexpr std::int64_t kSpinNs = 2000000;

std::int64_t CounterFrequency() {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<std::int64_t>(f.QuadPart);
  }();
  return frequency;
}

}  // namespace

std::int64_t NowNs() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  const std::int64_t frequency = CounterFrequency();
  const std::int64_t ticks = static_cast<std::int64_t>(count.QuadPart);
  // In two parts: ticks * 1e9 overflows after a few weeks of uptime at 10 MHz.
  return ticks / frequency * kNsPerSecond + ticks % frequency * kNsPerSecond / frequency;
}

void SleepUntilNs(std::int64_t deadline) {
  while (deadline - NowNs() > kSpinNs) Sleep(1);
  while (NowNs() < deadline) YieldProcessor();
}

void SleepMs(int ms) { Sleep(static_cast<DWORD>(ms)); }

bool RaiseToRealtime(std::string& outcome) {
  if (!SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL)) {
    outcome = "normal priority (THREAD_PRIORITY_TIME_CRITICAL refused: error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  outcome = "THREAD_PRIORITY_TIME_CRITICAL";
  return true;
}

FineSleepScope::FineSleepScope() { timeBeginPeriod(1); }
FineSleepScope::~FineSleepScope() { timeEndPeriod(1); }

struct BenchThread {
  HANDLE handle;
  void (*body)(void*);
  void* argument;
};

namespace {
DWORD WINAPI ThreadMain(LPVOID thread) {
  BenchThread* t = static_cast<BenchThread*>(thread);
  t->body(t->argument);
  return 0;
}
}  // namespace

BenchThread* StartBenchThread(void (*body)(void*), void* argument) {
  BenchThread* thread = new (std::nothrow) BenchThread{nullptr, body, argument};
  if (!thread) return nullptr;
  thread->handle = CreateThread(nullptr, 0, &ThreadMain, thread, 0, nullptr);
  if (!thread->handle) {
    delete thread;
    return nullptr;
  }
  return thread;
}

void JoinBenchThread(BenchThread* thread) {
  if (!thread) return;
  WaitForSingleObject(thread->handle, INFINITE);
  CloseHandle(thread->handle);
  delete thread;
}

}  // namespace lumeta

/*
 * Implements the benchmark's clock, sleeps, priority and threads on POSIX calls. NowNs and
 * SleepUntilNs both use CLOCK_MONOTONIC, so a deadline computed from one holds for the other. A
 * started thread's record serves as its handle and must go to JoinBenchThread exactly once.
 */
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "bench/realtime/Platform.h"

namespace lumeta {

namespace {

constexpr std::int64_t kNsPerSecond = 1000000000;
// Below the 99 of the kernel's own threads and in the range audio servers
// give their clients' threads.
constexpr int kAudioPriority = 80;

// 1500000000 ns becomes 1 s and 500000000 ns. ns must not be negative, since the remainder would
// be too.
struct timespec ToTimespec(std::int64_t ns) {
  struct timespec t;
  t.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
  t.tv_nsec = static_cast<long>(ns % kNsPerSecond);
  return t;
}

}  // namespace

std::int64_t NowNs() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * kNsPerSecond + t.tv_nsec;
}

void SleepUntilNs(std::int64_t deadline) {
  const struct timespec t = ToTimespec(deadline);
  // The time is absolute, so a sleep cut short by a signal resumes towards the same deadline
  // without growing longer.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

void SleepMs(int ms) { SleepUntilNs(NowNs() + static_cast<std::int64_t>(ms) * 1000000); }

bool RaiseToRealtime(std::string& outcome) {
  struct sched_param param;
  std::memset(&param, 0, sizeof param);
  const int highest = sched_get_priority_max(SCHED_FIFO);
  param.sched_priority = highest < kAudioPriority ? highest : kAudioPriority;
  // Returns the error code itself and leaves errno alone, hence strerror(error).
  const int error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
  if (error != 0) {
    outcome = std::string("normal priority (SCHED_FIFO refused: ") + std::strerror(error) + ")";
    return false;
  }
  outcome = "SCHED_FIFO priority " + std::to_string(param.sched_priority);
  return true;
}

FineSleepScope::FineSleepScope() = default;
FineSleepScope::~FineSleepScope() = default;

struct BenchThread {
  pthread_t id;
  void (*body)(void*);
  void* argument;
};

namespace {
// Reads only body and argument, which are set before pthread_create; id may still be unwritten
// when this starts.
void* ThreadMain(void* thread) {
  BenchThread* t = static_cast<BenchThread*>(thread);
  t->body(t->argument);
  return nullptr;
}
}  // namespace

BenchThread* StartBenchThread(void (*body)(void*), void* argument) {
  BenchThread* thread = new (std::nothrow) BenchThread{pthread_t(), body, argument};
  if (!thread) return nullptr;
  if (pthread_create(&thread->id, nullptr, &ThreadMain, thread) != 0) {
    delete thread;
    return nullptr;
  }
  return thread;
}

// Accepts null, so Bench::Run can join a UI thread it never started.
void JoinBenchThread(BenchThread* thread) {
  if (!thread) return;
  pthread_join(thread->id, nullptr);
  delete thread;
}

}  // namespace lumeta

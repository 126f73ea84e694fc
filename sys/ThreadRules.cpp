/*
 * Numbers the calling thread and, in test builds, passes broken thread rules to a replaceable
 * handler.
 */
#include "sys/ThreadRules.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace lumeta {

unsigned long long CurrentThreadNumber() noexcept {
#ifdef _WIN32
  // Widened before the 1 is added, so even the largest 32-bit id cannot wrap to 0, which the
  // window checks take as no owner.
  return static_cast<unsigned long long>(GetCurrentThreadId()) + 1;
#else
  // pthread_t is an unsigned integer on Linux, never 0 for a live thread.
  return static_cast<unsigned long long>(pthread_self());
#endif
}

#if defined(LUMETA_THREAD_CHECKS)

namespace {

void AbortOnBrokenRule(const char* rule, const char* where) noexcept {
  std::fprintf(stderr, "thread rule broken: %s expected at %s\n", rule, where);
  std::abort();
}

std::atomic<ThreadRuleHandler> gHandler{&AbortOnBrokenRule};

}  // namespace

ThreadRuleHandler SetThreadRuleHandler(ThreadRuleHandler handler) noexcept {
  // Null puts the default back, so gHandler never holds null and ReportBrokenThreadRule can call
  // it unchecked.
  return gHandler.exchange(handler ? handler : &AbortOnBrokenRule);
}

void ReportBrokenThreadRule(const char* rule, const char* where) noexcept { gHandler.load()(rule, where); }

#endif

}  // namespace lumeta

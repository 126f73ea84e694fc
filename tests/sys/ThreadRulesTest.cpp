/*
 * Checks thread numbers, the lock's knowledge of its holder, and the macros that report broken
 * thread rules to a handler. Record, installed as that handler, leaves the last report in two
 * globals, which the test compares after each check.
 */
#include "sys/RecursiveLock.h"
#include "sys/ThreadRules.h"

#include <gtest/gtest.h>

#if defined(LUMETA_THREAD_CHECKS) && !defined(_WIN32)
#include <thread>
#endif

namespace lumeta {

namespace {

TEST(ThreadRules, ThreadNumbersAreNonZeroAndStable) {
  const unsigned long long mine = CurrentThreadNumber();
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(CurrentThreadNumber(), mine);
}

#if defined(LUMETA_THREAD_CHECKS) && !defined(_WIN32)

TEST(ThreadRules, LockKnowsWhetherThisThreadHoldsIt) {
  RecursiveLock lock;
  EXPECT_FALSE(lock.HeldByThisThread());
  lock.Enter();
  lock.Enter();
  EXPECT_TRUE(lock.HeldByThisThread());
  // Starts as true, so the false expected below must have been written by the other thread.
  bool heldElsewhere = true;
  std::thread other([&] { heldElsewhere = lock.HeldByThisThread(); });
  other.join();
  EXPECT_FALSE(heldElsewhere);
  lock.Leave();
  EXPECT_TRUE(lock.HeldByThisThread());  // re-entered once, left once
  lock.Leave();
  EXPECT_FALSE(lock.HeldByThisThread());
}

const char* gLastRule = nullptr;
const char* gLastWhere = nullptr;
void Record(const char* rule, const char* where) noexcept {
  gLastRule = rule;
  gLastWhere = where;
}

TEST(ThreadRules, BrokenRulesReachTheHandler) {
  // The handler outlasts this test, so the previous one is kept and put back at the end.
  const ThreadRuleHandler previous = SetThreadRuleHandler(&Record);
  RecursiveLock lock;
  gLastRule = nullptr;
  LUMETA_CHECK_LOCK_HELD(lock, "here");
  EXPECT_STREQ(gLastRule, "lock held");
  EXPECT_STREQ(gLastWhere, "here");
  // Clears the earlier report, so that null after the block means the held lock raised none.
  gLastRule = nullptr;
  {
    LockHold hold(lock);
    LUMETA_CHECK_LOCK_HELD(lock, "held");
  }
  EXPECT_EQ(gLastRule, nullptr);

  // 0 can mean no owner because a thread's number is never 0.
  unsigned long long owner = 0;
  LUMETA_CHECK_OPENING_THREAD(owner, "no window");  // nothing open: no rule
  EXPECT_EQ(gLastRule, nullptr);
  LUMETA_NOTE_OPENING_THREAD(owner);
  LUMETA_CHECK_OPENING_THREAD(owner, "same thread");
  EXPECT_EQ(gLastRule, nullptr);
  std::thread other([&] { LUMETA_CHECK_OPENING_THREAD(owner, "other thread"); });
  // Joining first makes the other thread's writes to the plain globals visible here.
  other.join();
  EXPECT_STREQ(gLastRule, "gui-thread");
  EXPECT_STREQ(gLastWhere, "other thread");
  SetThreadRuleHandler(previous);
}

#endif

}  // namespace

}  // namespace lumeta

/*
 * Checks that running the plug-in and changing its ports allocates no memory.
 */
#include <gtest/gtest.h>

#include "tests/lv2/Lv2Rig.h"
#include "tests/support/AllocationCounter.h"

namespace lumeta {

namespace {

TEST(AllocationFreeRun, RunningAndChangingPortsAllocatesNothing) {
  Lv2Rig rig(44100.0, 512);
  rig.FillInput();
  // Taken after the setup, whose own allocations do not count.
  const long before = AllocationCount();
  for (int round = 0; round < 20; ++round) {
    rig.controls[round % 7] = 0.05f * static_cast<float>(round);
    rig.RunAt(0, 2048);  // longer than the block: split in pieces
    rig.RunAt(2048, 0);
  }
  EXPECT_EQ(AllocationCount() - before, 0);
}

}  // namespace

}  // namespace lumeta

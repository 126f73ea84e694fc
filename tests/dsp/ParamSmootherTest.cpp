/*
 * Checks a one-pole smoother against its own recurrence by exact equality, then checks that
 * repeated steps settle on the target without passing it.
 */
#include "dsp/ParamSmoother.h"

#include <gtest/gtest.h>

namespace lumeta {

TEST(ParamSmoother, StartsAtZeroWithTheSpecifiedCoefficients) {
  ParamSmoother s;
  EXPECT_EQ(s.Value(), 0.0);
  EXPECT_EQ(s.stateCoef, 0.99);
  // 1 - 0.99 as doubles give it, slightly above 0.01.
  EXPECT_EQ(s.inputCoef, 0.010000000000000009);
}

TEST(ParamSmoother, StepIsInputTimesTargetPlusStateTimesState) {
  ParamSmoother s;
  double expected = 0.0;
  const double targets[] = {1.0, 1.0, -0.5, 0.25, 3.0, 0.0};
  for (double t : targets) {
    SCOPED_TRACE(t);
    expected = 0.010000000000000009 * t + 0.99 * expected;
    EXPECT_EQ(s.Step(t), expected);
    EXPECT_EQ(s.Value(), expected);
  }
}

TEST(ParamSmoother, ReachesAboutTwoThirdsInAHundredSteps) {
  ParamSmoother s;
  for (int i = 0; i < 100; ++i) s.Step(1.0);
  // 0.99^100 is about 0.366, the part still missing.
  EXPECT_NEAR(s.Value(), 1.0 - 0.366, 0.001);
  for (int i = 0; i < 10000; ++i) s.Step(1.0);
  EXPECT_NEAR(s.Value(), 1.0, 1e-12);
  EXPECT_LE(s.Value(), 1.0);
}

}  // namespace lumeta

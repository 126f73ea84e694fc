// Non-finite input never sticks: a non-finite input sample is taken as 0 by its chain
// and by the dry part; a chain memory that turns non-finite is cleared at
// the next coefficient update. Finite input is unaffected (see also
// PhaserModelTest, which runs the designed arithmetic bit for bit).
#include "dsp/PhaserEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/dsp/DspTestUtil.h"

namespace lumeta {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

PhaserEngine Ringing() {
  PhaserEngine e;
  e.SetStageIndex(5);
  e.SetFeedback(0.6);
  e.SetMixGains(0.8, 0.6);
  TestNoise noise(21);
  for (int i = 0; i < 3001; ++i) e.ProcessFrame(noise.Uniform() * 0.5, noise.Uniform() * 0.5);
  return e;
}

}  // namespace

TEST(PhaserNonFinite, ANonFiniteSampleIsTakenAsZero) {
  struct Case {
    double bad;
    bool left;  // which side gets the bad sample
  };
  const Case kCases[] = {{kNaN, true}, {kNaN, false}, {kInf, true}, {-kInf, false}, {-kNaN, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.bad << (c.left ? " left" : " right"));
    PhaserEngine mended = Ringing();
    PhaserEngine reference = mended;
    const double good = 0.25;
    const StereoFrame a = c.left ? mended.ProcessFrame(c.bad, good) : mended.ProcessFrame(good, c.bad);
    const StereoFrame b = c.left ? reference.ProcessFrame(0.0, good) : reference.ProcessFrame(good, 0.0);
    EXPECT_EQ(BitsOf(a.left), BitsOf(b.left));
    EXPECT_EQ(BitsOf(a.right), BitsOf(b.right));
    const PhaserEngine::State s = mended.Snapshot();
    EXPECT_TRUE(s.chainLeft.MemoryFinite());
    EXPECT_TRUE(s.chainRight.MemoryFinite());
    TestNoise noise(5);
    for (int i = 0; i < 2000; ++i) {
      const double l = noise.Uniform(), r = noise.Uniform();
      ASSERT_EQ(BitsOf(mended.ProcessFrame(l, r).left), BitsOf(reference.ProcessFrame(l, r).left)) << i;
    }
  }
}

TEST(PhaserNonFinite, BothSidesNonFiniteIsAFrameOfZeroInputNotSilence) {
  PhaserEngine e = Ringing();
  const PhaserEngine::State before = e.Snapshot();
  const StereoFrame out = e.ProcessFrame(kNaN, kInf);
  EXPECT_TRUE(Finite(out.left) && Finite(out.right));
  EXPECT_NE(out.left, -1.0);
  // The chains ran (their tails go on), with input 0.
  const PhaserEngine::State after = e.Snapshot();
  EXPECT_EQ(BitsOf(after.chainLeft.Section(0).x2), BitsOf(before.chainLeft.Section(0).x1));
  EXPECT_EQ(BitsOf(after.chainRight.Section(0).x2), BitsOf(before.chainRight.Section(0).x1));
  EXPECT_NE(BitsOf(after.chainLeft.LastOutput()), BitsOf(before.chainLeft.LastOutput()));
  EXPECT_TRUE(after.chainLeft.MemoryFinite());
}

TEST(PhaserNonFinite, AnOverflowedChainIsClearedAtTheNextUpdate) {
  const double kHuge[] = {1.7e308, -1.7e308, 1.5e308};
  for (double huge : kHuge) {
    SCOPED_TRACE(huge);
    PhaserEngine e = Ringing();
    e.SetFeedback(0.94);
    // Huge finite input until a memory overflows (between two updates).
    int frames = 0;
    while (e.Snapshot().chainLeft.MemoryFinite() && frames < 64) {
      e.ProcessFrame(frames % 2 ? huge : -huge, frames % 2 ? -huge : huge);
      ++frames;
    }
    ASSERT_FALSE(e.Snapshot().chainLeft.MemoryFinite());
    // At most eight frames later an update has cleared the memories.
    TestNoise noise(8);
    for (int i = 0; i < 8; ++i) e.ProcessFrame(noise.Uniform() * 0.1, noise.Uniform() * 0.1);
    const PhaserEngine::State s = e.Snapshot();
    EXPECT_TRUE(s.chainLeft.MemoryFinite());
    EXPECT_TRUE(s.chainRight.MemoryFinite());
    // And the output is sound again, not stuck at -1.
    int stuck = 0;
    for (int i = 0; i < 1000; ++i) {
      const StereoFrame out = e.ProcessFrame(noise.Uniform() * 0.1, noise.Uniform() * 0.1);
      if (out.left == -1.0 || out.right == -1.0) ++stuck;
      ASSERT_LT(std::fabs(out.left), 1.0);
    }
    EXPECT_EQ(stuck, 0);
  }
}

TEST(PhaserNonFinite, WithoutTheMendOneNaNWouldStick) {
  // Documents the fault: the designed arithmetic with a NaN in a memory
  // gives NaN forever, which the limiter turns into -1. The engine's chain
  // shows it between updates, before the mend clears it.
  AllpassChain chain;
  chain.SetCoefficients(0.1, 1.0, 1.0);
  chain.Process(kNaN, 0, 0.5);
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(std::isnan(chain.Process(0.1, 0, 0.5)));
  EXPECT_EQ(PhaserEngine::Limit(chain.LastOutput()), -1.0);
  chain.SetCoefficients(0.1, 1.0, 1.0);
  EXPECT_TRUE(Finite(chain.Process(0.1, 0, 0.5)));
}

}  // namespace lumeta

// The SSE2 stereo chain is bit-identical to two scalar AllpassChains, on a
// long random run with changing coefficients, stage counts, feedback and
// inputs of every size, non-finite ones included.
#include "dsp/StereoAllpassChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/Sse2.h"
#include "tests/dsp/DspTestUtil.h"

namespace lumeta {

namespace {

// An ASSERT here only leaves this helper, not the test that called it; the caller has to look at
// HasFatalFailure to stop.
void ExpectSameState(const AllpassChain& a, const AllpassChain& b) {
  ASSERT_EQ(BitsOf(a.LastOutput()), BitsOf(b.LastOutput()));
  ASSERT_EQ(BitsOf(a.CoefA()), BitsOf(b.CoefA()));
  ASSERT_EQ(BitsOf(a.CoefB()), BitsOf(b.CoefB()));
  ASSERT_EQ(BitsOf(a.ClampedFrequency()), BitsOf(b.ClampedFrequency()));
  for (int k = 0; k < 6; ++k) {
    ASSERT_EQ(BitsOf(a.Section(k).x1), BitsOf(b.Section(k).x1)) << k;
    ASSERT_EQ(BitsOf(a.Section(k).x2), BitsOf(b.Section(k).x2)) << k;
    ASSERT_EQ(BitsOf(a.Section(k).y1), BitsOf(b.Section(k).y1)) << k;
    ASSERT_EQ(BitsOf(a.Section(k).y2), BitsOf(b.Section(k).y2)) << k;
  }
}

}  // namespace

// Every x86 build runs both chains in one SSE2 register; a build that lost
// the flag would still pass the tests below, only slower.
#if defined(__x86_64__) || defined(__i386__)
static_assert(LUMETA_SSE2 == 1, "x86 builds run both chains in one SSE2 register");
#endif

TEST(StereoAllpassChain, BitIdenticalToTwoScalarChainsOnALongRandomRun) {
  struct Case {
    const char* name;
    unsigned seed;
    int frames;
    double amplitude;
    // Frames between coefficient updates. A long gap such as 4096 lets state build up, non-finite
    // values included, before the next update.
    int coefficientEvery;
  };
  const Case kCases[] = {
      {"normal", 1, 2000000, 1.0, 8},
      {"quiet", 2, 300000, 1e-15, 8},
      {"denormal", 3, 300000, 1e-310, 8},
      {"loud, occasional overflow", 4, 300000, 1e300, 8},
      {"rare updates", 5, 300000, 0.5, 4096},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    StereoAllpassChain stereo;
    AllpassChain left, right;
    TestNoise noise(c.seed);
    // These starting values are never used: frame 0 is a multiple of each period below, so
    // coefficients, stage index and feedback are all drawn before the first sample.
    int stageIndex = 5;
    double fbL = 0.0, fbR = 0.0;
    for (int n = 0; n < c.frames; ++n) {
      if (n % c.coefficientEvery == 0) {
        // A Unit of 0.5 gives g = 11, f = 0.1 and q = 2.05. The sides share g but draw their own f
        // and q, so mixed-up channels would show in the output.
        const double g = 1.0 + noise.Unit() * 20.0;
        const double fL = noise.Unit() * 0.2, qL = 0.05 + noise.Unit() * 4.0;
        const double fR = noise.Unit() * 0.2, qR = 0.05 + noise.Unit() * 4.0;
        left.SetCoefficients(fL, qL, g);
        right.SetCoefficients(fR, qR, g);
        if (n % 2) {
          stereo.SetCoefficients(StereoAllpassChain::kLeft, fL, qL, g);
          stereo.SetCoefficients(StereoAllpassChain::kRight, fR, qR, g);
        } else {
          // The scalar chains were set through SetCoefficients, so equal bits also require Compute
          // with these constants to give the same coefficients.
          stereo.StoreCoefficients(AllpassChain::Compute(fL, qL, g, 0.0015, 0.982, AllpassChain::kRadiansScale),
                                   AllpassChain::Compute(fR, qR, g, 0.0015, 0.982, AllpassChain::kRadiansScale));
        }
      }
      // Gives -1 to 7, so indexes past both ends of the stage range are tried. The periods 1009
      // and 307 share no factor with 8, so these changes drift against the coefficient updates.
      if (n % 1009 == 0) stageIndex = static_cast<int>(noise.Bits() % 9) - 1;
      if (n % 307 == 0) {
        fbL = noise.Uniform() * 0.94;
        fbR = noise.Uniform() * 0.94;
      }
      // All three are reset ahead of the same sample, in the middle of the run when their memories
      // are full.
      if (n == c.frames / 2) {
        stereo.Reset(48000.0);
        left.Reset(48000.0);
        right.Reset(48000.0);
      }
      double xl = noise.Uniform() * c.amplitude;
      double xr = noise.Uniform() * c.amplitude;
      // The bad samples hit one side at a time: NaN on the left at frame 7, infinity on the right
      // at frame 9. With updates every 8 frames the left is mended at frame 8; with 4096 the NaN
      // can stay until frame 4096.
      if (n % 50021 == 7) xl = std::numeric_limits<double>::quiet_NaN();
      if (n % 70001 == 9) xr = std::numeric_limits<double>::infinity();
      const StereoFrame y = stereo.Process(xl, xr, stageIndex, fbL, fbR);
      const double yl = left.Process(xl, stageIndex, fbL);
      const double yr = right.Process(xr, stageIndex, fbR);
      ASSERT_EQ(BitsOf(y.left), BitsOf(yl)) << "frame " << n;
      ASSERT_EQ(BitsOf(y.right), BitsOf(yr)) << "frame " << n;
      // Matching outputs could still hide differing memories, so the state is compared too, but
      // only now and then to keep the run short.
      if (n % 4093 == 0) {
        ExpectSameState(stereo.Channel(StereoAllpassChain::kLeft), left);
        ExpectSameState(stereo.Channel(StereoAllpassChain::kRight), right);
        ASSERT_EQ(stereo.MemoryFinite(0), left.MemoryFinite());
        ASSERT_EQ(stereo.MemoryFinite(1), right.MemoryFinite());
        // Leaves the test when ExpectSameState failed; otherwise the loop would carry on after a
        // mismatch.
        if (HasFatalFailure()) return;
      }
    }
    // Checks the state after the last frame, which need not fall on a multiple of 4093.
    ExpectSameState(stereo.Channel(StereoAllpassChain::kLeft), left);
    ExpectSameState(stereo.Channel(StereoAllpassChain::kRight), right);
  }
}

TEST(StereoAllpassChain, ClearsOnlyTheNonFiniteChannel) {
  StereoAllpassChain stereo;
  stereo.SetCoefficients(0, 0.1, 1.0, 1.0);
  stereo.SetCoefficients(1, 0.1, 1.0, 1.0);
  // Fills both memories with ordinary values first, so that a wrongly cleared right channel would
  // differ from its copy.
  for (int i = 0; i < 10; ++i) stereo.Process(0.3, -0.2, 5, 0.5, 0.5);
  stereo.Process(std::numeric_limits<double>::quiet_NaN(), 0.1, 5, 0.5, 0.5);
  EXPECT_FALSE(stereo.MemoryFinite(0));
  EXPECT_TRUE(stereo.MemoryFinite(1));
  const AllpassChain rightBefore = stereo.Channel(1);
  const AllpassChain::Coefficients c = AllpassChain::Compute(0.1, 1.0, 1.0, 0.0015, 0.982, AllpassChain::kRadiansScale);
  // Storing coefficients is the step that clears a non-finite memory. Both sides get the same set,
  // so only the state of their memories can make them behave differently.
  stereo.StoreCoefficients(c, c);
  EXPECT_TRUE(stereo.MemoryFinite(0));
  EXPECT_EQ(stereo.Channel(0).LastOutput(), 0.0);
  EXPECT_EQ(stereo.Channel(0).Section(3).y2, 0.0);
  // The right side is compared by bits with the copy taken before the store, so even a tiny change
  // to it fails.
  EXPECT_EQ(BitsOf(stereo.Channel(1).LastOutput()), BitsOf(rightBefore.LastOutput()));
  EXPECT_EQ(BitsOf(stereo.Channel(1).Section(3).y2), BitsOf(rightBefore.Section(3).y2));
}

}  // namespace lumeta

// Bad values: negative, above 1, NaN and infinite arguments to every setter
// and bad sample rates keep every output finite and every lookup in range.
// Run under AddressSanitizer and UndefinedBehaviorSanitizer (linux-asan):
// UBSan's bounds check catches an index outside the fixed tables.
#include "dsp/PhaserEngine.h"
#include "math/PortableMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "tests/dsp/DspTestUtil.h"

namespace lumeta {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Valid values such as 0.0, 0.5 and 1.0 stand among the bad ones and must pass the same checks.
constexpr double kBad[] = {-1.0,  -1e-300, -0.0, 1.0000001, 2.0,  1e300, -1e300, kNaN, -kNaN, kInf, -kInf,
                           5e-324, 0.0,    1.0,  0.5,       -0.5, 1e-310};

// The order matches kSetterNames, which is indexed by these values, and the test loop runs from
// the first entry to the last.
enum Setter { kFrequency, kSpread, kFeedback, kRate, kDepth, kWet, kDry, kSampleRate };
const char* const kSetterNames[] = {"SetFrequency", "SetSpread", "SetFeedback", "SetRate",
                                    "SetDepth",     "wet gain",  "dry gain",    "Reset"};

void Apply(PhaserEngine& e, Setter s, double v) {
  switch (s) {
    case kFrequency: e.SetFrequency(v); break;
    case kSpread: e.SetSpread(v); break;
    case kFeedback: e.SetFeedback(v); break;
    case kRate: e.SetRate(v); break;
    case kDepth: e.SetDepth(v); break;
    // Each gain is tried alone, with the other held at a valid 0.5.
    case kWet: e.SetMixGains(v, 0.5); break;
    case kDry: e.SetMixGains(0.5, v); break;
    case kSampleRate: e.Reset(v); break;
  }
}

// Runs frames and checks outputs, the phase and the sweep lookup.
void RunAndCheck(PhaserEngine& e, int frames, unsigned seed) {
  TestNoise noise(seed);
  for (int i = 0; i < frames; ++i) {
    const StereoFrame out = e.ProcessFrame(noise.Uniform() * 0.7, noise.Uniform() * 0.7);
    // A failed ASSERT only leaves this helper, so the callers that go on afterwards ask
    // HasFatalFailure themselves.
    ASSERT_TRUE(Finite(out.left) && Finite(out.right)) << "frame " << i;
    ASSERT_LE(std::fabs(out.left), 1.0);
    ASSERT_LE(std::fabs(out.right), 1.0);
    const PhaserEngine::State s = e.Snapshot();
    ASSERT_GE(s.phase, -1.0);
    // The phase range is half open: -1.0 is allowed, 1.0 must already have wrapped.
    ASSERT_LT(s.phase, 1.0);
    // The first and last table entries bound every multiplier, so a value outside them means that
    // the lookup left the table.
    ASSERT_GE(s.sweepMultiplier, s.sweepTable[0]);
    ASSERT_LE(s.sweepMultiplier, s.sweepTable[PhaserEngine::kSweepSize - 1]);
    ASSERT_TRUE(Finite(e.SweepFrequency()));
    ASSERT_GE(e.SweepFrequency(), 0.0015);
    ASSERT_LE(e.SweepFrequency(), 0.982);
  }
}

}  // namespace

TEST(PhaserBadValues, EverySetterWithEveryBadValueKeepsOutputsFiniteAndLookupsInRange) {
  for (int s = kFrequency; s <= kSampleRate; ++s) {
    for (double v : kBad) {
      SCOPED_TRACE(testing::Message() << kSetterNames[s] << "(" << v << ")");
      PhaserEngine e;
      e.SetStageIndex(5);
      e.SetRate(1.0);
      e.SetFeedback(0.94);
      // The engine first runs with good values, so the bad one meets a moving sweep and filled
      // memories.
      RunAndCheck(e, 2000, 1);
      Apply(e, static_cast<Setter>(s), v);
      RunAndCheck(e, 8 * 1000, 2);
      if (HasFatalFailure()) return;
      // Back to sane values: the engine recovers.
      Apply(e, static_cast<Setter>(s), 0.5);
      // A rate of 0.5 is itself refused, so the engine needs a real rate here to return to normal.
      if (s == kSampleRate) e.Reset(44100.0);
      RunAndCheck(e, 8 * 200, 3);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(PhaserBadValues, UnitSettersLimitToZeroOne) {
  struct Case {
    double in, out;
  };
  // NaN of either sign goes to 0 and not to 1. Negative zero must come out as positive zero, which
  // the bit comparison of the rate and depth targets checks.
  const Case kCases[] = {{-1.0, 0.0}, {-0.0, 0.0}, {kNaN, 0.0}, {-kNaN, 0.0}, {-kInf, 0.0}, {kInf, 1.0},
                         {2.0, 1.0},  {1e300, 1.0}, {0.25, 0.25}, {1.0, 1.0},  {0.0, 0.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    PhaserEngine e;
    e.SetRate(c.in);
    e.SetDepth(c.in);
    e.SetFrequency(c.in);
    e.SetSpread(c.in);
    const PhaserEngine::State s = e.Snapshot();
    EXPECT_EQ(BitsOf(s.rateTarget), BitsOf(c.out));
    EXPECT_EQ(BitsOf(s.depthTarget), BitsOf(c.out));
    EXPECT_EQ(s.shapedFrequency, PortableMath::Pow(c.out, 1.06));
    EXPECT_EQ(s.qTarget, PhaserEngine::SpreadToQ(c.out));
  }
}

TEST(PhaserBadValues, NonFiniteFeedbackAndGainsAreIgnored) {
  const double kValues[] = {kNaN, kInf, -kInf};
  for (double v : kValues) {
    SCOPED_TRACE(v);
    PhaserEngine e;
    e.SetFeedback(0.3);
    e.SetMixGains(0.8, 0.6);
    e.SetFeedback(v);
    // One bad gain rejects the whole call: the valid 0.1 next to it is not taken either, so both
    // gains keep 0.8 and 0.6.
    e.SetMixGains(v, 0.1);
    e.SetMixGains(0.1, v);
    const PhaserEngine::State s = e.Snapshot();
    EXPECT_EQ(s.feedbackTarget, 0.3);
    EXPECT_EQ(s.wetGain, 0.8);
    EXPECT_EQ(s.dryGain, 0.6);
  }
  // Finite values outside the usual range are taken as given.
  PhaserEngine e;
  e.SetFeedback(0.940000188);
  EXPECT_EQ(e.Snapshot().feedbackTarget, 0.940000188);
  e.SetFeedback(-3.0);
  EXPECT_EQ(e.Snapshot().feedbackTarget, -3.0);
}

TEST(PhaserBadValues, BadSampleRatesKeepThePreviousRate) {
  // The limit itself is refused: 450.0 keeps the old rate, while 450.5 below is accepted.
  const double kRates[] = {0.0, -0.0, -44100.0, 450.0, 449.999, 1.0, 5e-324, kNaN, kInf, -kInf};
  for (double r : kRates) {
    SCOPED_TRACE(r);
    PhaserEngine e;
    // A rate other than the default of a new chain shows that the previous rate is kept, not
    // replaced by 44100.
    e.Reset(48000.0);
    e.Reset(r);
    EXPECT_EQ(e.SampleRate(), 48000.0);
    const PhaserEngine::State s = e.Snapshot();
    EXPECT_EQ(s.chainLeft.SampleRate(), 48000.0);
    EXPECT_TRUE(Finite(s.baseFrequencyRight));
    EXPECT_TRUE(Finite(s.phase));
    EXPECT_EQ(s.updateCountdown, 7);  // the reset itself still happens
  }
  PhaserEngine e;
  e.Reset(450.5);  // just above the limit: taken
  EXPECT_EQ(e.SampleRate(), 450.5);
  e.SetRate(1.0);
  // The lowest accepted rate is run with the sweep at its fastest setting, where the phase moves
  // furthest per sample.
  RunAndCheck(e, 8 * 3000, 4);
}

TEST(PhaserBadValues, AnyStageIndexRuns) {
  // The extreme integers would overflow if the engine did arithmetic such as adding or subtracting
  // one before checking the range.
  const int kIndices[] = {INT_MIN, -1, 0, 5, 6, 7, INT_MAX};
  for (int s : kIndices) {
    SCOPED_TRACE(s);
    PhaserEngine e;
    e.SetStageIndex(s);
    RunAndCheck(e, 3000, 5);
  }
}

}  // namespace lumeta

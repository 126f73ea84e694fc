// Behaviour of PhaserEngine at its edges.
#include "dsp/PhaserEngine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/dsp/DspTestUtil.h"

namespace lumeta {

namespace {

// Restarts the noise on each call, so equal seeds replay equal input. The frame count also sets
// where the engine stands in its update period: a multiple of 8 leaves the countdown as it was.
void Feed(PhaserEngine& e, int frames, unsigned seed = 1, double amplitude = 0.5) {
  TestNoise noise(seed);
  for (int i = 0; i < frames; ++i) e.ProcessFrame(noise.Uniform() * amplitude, noise.Uniform() * amplitude);
}

// Compares bits, so 0.0 and -0.0 count as different. Coefficients are not compared, so an update
// between two snapshots does not by itself make them differ. Sections that the stage index skips
// count too.
bool SameMemory(const AllpassChain& a, const AllpassChain& b) {
  if (BitsOf(a.LastOutput()) != BitsOf(b.LastOutput())) return false;
  for (int k = 0; k < 6; ++k) {
    const AllpassSection& s = a.Section(k);
    const AllpassSection& t = b.Section(k);
    if (BitsOf(s.x1) != BitsOf(t.x1) || BitsOf(s.x2) != BitsOf(t.x2) || BitsOf(s.y1) != BitsOf(t.y1) ||
        BitsOf(s.y2) != BitsOf(t.y2))
      return false;
  }
  return true;
}

}  // namespace

// The constructor already runs one update, so these are the values after it: the countdown is
// reloaded to 7 and the smoothers that an update steps have moved once from 0.
TEST(PhaserEngine, ConstructionValues) {
  PhaserEngine e;
  EXPECT_EQ(e.SampleRate(), 44100.0);
  const PhaserEngine::State s = e.Snapshot();
  EXPECT_EQ(s.updateCountdown, 7);
  EXPECT_EQ(s.stageIndex, 0);
  EXPECT_EQ(s.outputLeft, 0.0);
  EXPECT_EQ(s.outputRight, 0.0);
  EXPECT_EQ(s.dryGain, std::sin(0.7854));
  EXPECT_EQ(s.wetGain, std::cos(0.7854));
  EXPECT_NEAR(s.dryGain, 1 / std::sqrt(2.0), 1e-5);
  EXPECT_EQ(s.shapedFrequency, 0.0);
  // The base frequency is a fraction of half the sample rate: 32 Hz at 44100 Hz is 32 / 22050,
  // about 0.00145, just under the 0.0015 clamp.
  EXPECT_EQ(s.baseFrequencyRight, 32 * 4.5351473922902495e-05);
  EXPECT_EQ(s.baseFrequencyRight, 32.0 * 2.0 / 44100.0);
  EXPECT_EQ(s.baseFrequencyLeft, 0.95 * s.baseFrequencyRight);
  EXPECT_EQ(s.feedbackTarget, -0.94);
  EXPECT_EQ(s.rateTarget, 0.3);
  EXPECT_EQ(s.depthTarget, 1.0);
  EXPECT_EQ(s.qTarget, PhaserEngine::SpreadToQ(1.0));
  // The first update: the rate smoother at 0.003 picks entry 0, so the phase
  // of 1.0 wraps to exactly -1; span = 1 x 0.01 x 1359 = 13.59 -> entry 13.
  EXPECT_EQ(s.phase, -1.0);
  EXPECT_EQ(s.sweepMultiplier, s.sweepTable[13]);
  // Smoothers start at 0: the frequencies at the clamp floor, Q at 1 %.
  EXPECT_EQ(e.SweepFrequency(), 0.0015);
  EXPECT_EQ(s.chainLeft.ClampedFrequency(), 0.0015);
  AllpassChain expected;
  // Frequency 0.0 serves here because whatever lies under the clamp gives the same coefficients:
  // the engine's smoothed value, about 0.0000145 after one step, is raised to 0.0015 too.
  expected.SetCoefficients(0.0, 0.010000000000000009 * PhaserEngine::SpreadToQ(1.0), 1.0);
  EXPECT_EQ(s.chainRight.CoefA(), expected.CoefA());
  EXPECT_EQ(s.chainRight.CoefB(), expected.CoefB());
}

TEST(PhaserEngine, TablesAreBuiltAsDesigned) {
  const PhaserEngine::State s = PhaserEngine().Snapshot();
  double x = 1.0;
  for (int i = 0; i < PhaserEngine::kSweepSize; ++i) {
    // Repeated multiplication, not a power, since the rounding of each step carries into the next
    // entry and equality is exact. Entry i is about 1.0048168^(i + 1), so entry 1359 is about 689,
    // the same ratio that the full frequency range covers.
    x = x * 1.0048168;
    ASSERT_EQ(s.sweepTable[i], x) << i;
  }
  EXPECT_EQ(s.sweepTable[0], 1.0048168);
  EXPECT_NEAR(s.sweepTable[1359], 689.0, 1.0);
  EXPECT_EQ(PhaserEngine::kRateTable[0], 0.0);
  EXPECT_EQ(PhaserEngine::kRateTable[36], 0.002462);
  EXPECT_EQ(PhaserEngine::kRateTable[63], 0.009086);
  EXPECT_EQ(PhaserEngine::kRateTable[127], 1.0);
  for (int i = 1; i < PhaserEngine::kRateSize; ++i) EXPECT_GT(PhaserEngine::kRateTable[i], PhaserEngine::kRateTable[i - 1]);
}

TEST(PhaserEngine, SilentFramesOutputZeroAndFreezeTheChains) {
  struct Case {
    double left, right;
    bool silent;
  };
  const Case kCases[] = {
      {0.0, 0.0, true},   {-0.0, 0.0, true},    {0.0, -0.0, true},   {-0.0, -0.0, true},
      {0.5, -0.5, false}, {0.0, 1e-300, false}, {1e-300, 0.0, false}, {0.0, 5e-324, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.left << ", " << c.right);
    PhaserEngine e;
    e.SetStageIndex(5);
    e.SetMixGains(1.0, 0.0);
    e.SetFeedback(0.7);
    Feed(e, 1000);  // the chains ring
    const PhaserEngine::State before = e.Snapshot();
    const StereoFrame out = e.ProcessFrame(c.left, c.right);
    const PhaserEngine::State after = e.Snapshot();
    if (c.silent) {
      EXPECT_EQ(BitsOf(out.left), BitsOf(0.0));
      EXPECT_EQ(BitsOf(out.right), BitsOf(0.0));
      EXPECT_EQ(BitsOf(after.outputLeft), BitsOf(0.0));
      EXPECT_EQ(BitsOf(after.outputRight), BitsOf(0.0));
      EXPECT_TRUE(SameMemory(after.chainLeft, before.chainLeft));
      EXPECT_TRUE(SameMemory(after.chainRight, before.chainRight));
    } else {
      // One nonzero channel, even with the smallest denormal, makes the whole frame count as
      // signal, so the side with input 0 plays its tail as well.
      EXPECT_NE(out.left, 0.0);
      EXPECT_NE(out.right, 0.0);
      EXPECT_FALSE(SameMemory(after.chainRight, before.chainRight));
    }
  }
}

TEST(PhaserEngine, AfterSilenceProcessingResumesFromTheFrozenMemories) {
  // With Rate and Depth at 0 and settled, coefficients no longer move, so an
  // engine that skipped a silent stretch continues exactly like one that
  // never saw it, except for the feedback smoothers (settled as well).
  PhaserEngine a;
  a.SetStageIndex(5);
  a.SetRate(0.0);
  a.SetDepth(0.0);
  a.SetFrequency(0.4);
  a.SetFeedback(0.5);
  // 20000 updates: what is left of a smoother's start shrinks by 0.99 each time, so long before
  // the end it no longer reaches the coefficients.
  Feed(a, 8 * 20000, 3);
  PhaserEngine b = a;
  // 77 is 9 x 8 + 5, so b's updates afterwards fall on other frames than a's. That must not show,
  // since each update recomputes the same coefficients.
  for (int i = 0; i < 77; ++i) {
    const StereoFrame s = b.ProcessFrame(0.0, 0.0);
    ASSERT_EQ(s.left, 0.0);
    ASSERT_EQ(s.right, 0.0);
  }
  const PhaserEngine::State sa = a.Snapshot();
  const PhaserEngine::State sb = b.Snapshot();
  ASSERT_TRUE(SameMemory(sa.chainLeft, sb.chainLeft));
  ASSERT_EQ(sa.chainLeft.CoefA(), sb.chainLeft.CoefA());
  ASSERT_EQ(sa.chainRight.CoefB(), sb.chainRight.CoefB());
  TestNoise noise(4);
  for (int i = 0; i < 1000; ++i) {
    const double l = noise.Uniform(), r = noise.Uniform();
    const StereoFrame x = a.ProcessFrame(l, r);
    const StereoFrame y = b.ProcessFrame(l, r);
    ASSERT_EQ(BitsOf(x.left), BitsOf(y.left)) << i;
    ASSERT_EQ(BitsOf(x.right), BitsOf(y.right)) << i;
  }
}

TEST(PhaserEngine, DepthZeroStandsStillAtBaseTimesFirstSweepEntry) {
  const double kFreqs[] = {0.2, 0.5, 0.8};
  for (double freq : kFreqs) {
    SCOPED_TRACE(freq);
    PhaserEngine e;
    e.SetDepth(0.0);
    e.SetFrequency(freq);
    // The phase still runs at the default rate; a depth of 0 makes the table index 0 whatever the
    // phase is. All three frequencies put the base above the lower clamp, without which the
    // products below would not hold.
    Feed(e, 8 * 10000);
    const double sweep = e.SweepFrequency();
    const PhaserEngine::State s = e.Snapshot();
    EXPECT_NEAR(sweep, s.baseFrequencyRight * 1.0048168, 1e-12);
    EXPECT_NEAR(s.chainLeft.ClampedFrequency(), s.baseFrequencyLeft * 1.0048168, 1e-12);
    for (int i = 0; i < 8 * 500; ++i) {
      e.ProcessFrame(0.1, 0.1);
      ASSERT_EQ(e.Snapshot().sweepMultiplier, 1.0048168);
      ASSERT_NEAR(e.SweepFrequency(), sweep, 1e-15);
    }
  }
}

TEST(PhaserEngine, RateZeroFreezesThePhaseWhereItIs) {
  PhaserEngine e;
  e.SetRate(0.7);
  Feed(e, 8 * 3000);
  e.SetRate(0.0);
  // The smoother falls from 0.7 to under 1/127 after about 450 updates, well within these 2000.
  // From then on each update adds exactly 0 to the phase.
  Feed(e, 8 * 2000);  // rate smoother below 1/127: entry 0
  const PhaserEngine::State frozen = e.Snapshot();
  const double phase = frozen.phase;
  const double g = frozen.sweepMultiplier;
  EXPECT_NE(phase, 0.0);
  EXPECT_NE(g, 1.0048168);
  for (int i = 0; i < 8 * 1000; ++i) {
    e.ProcessFrame(0.2, -0.2);
    ASSERT_EQ(e.Snapshot().phase, phase);
  }
  EXPECT_EQ(e.Snapshot().sweepMultiplier, g);
}

TEST(PhaserEngine, RestartSweepPutsTheSweepAtItsBottom) {
  const double kRates[] = {0.0, 0.3, 0.5};
  for (double rate : kRates) {
    SCOPED_TRACE(rate);
    PhaserEngine e;
    e.SetRate(rate);
    Feed(e, 8 * 1234 + 3);
    e.RestartSweep();
    EXPECT_EQ(e.Snapshot().phase, 0.0);
    while (e.Snapshot().updateCountdown > 0) e.ProcessFrame(0.1, 0.1);
    e.ProcessFrame(0.1, 0.1);  // the update
    // One advance from 0 at the fastest rate here: 0.5 x 127 truncates to 63, so the phase is at
    // most 900 / 44100 x 0.009086, about 0.000185. Times 1359 that is 0.25, which truncates to
    // entry 0.
    EXPECT_LE(std::fabs(e.Snapshot().phase), 900.0 / 44100.0 * PhaserEngine::kRateTable[63]);
    EXPECT_EQ(e.Snapshot().sweepMultiplier, 1.0048168);
  }
}

TEST(PhaserEngine, FreqMappingAndTheLowerClamp) {
  struct Case {
    double freq, rate, hertzRight;
  };
  const Case kCases[] = {
      {0.0, 44100.0, 32.0},
      {1.0, 44100.0, 32.0 * std::pow(2.0, 9.42849)},
      {0.0, 96000.0, 32.0},
      {0.5, 48000.0, 32.0 * std::pow(2.0, 9.42849 * std::pow(0.5, 1.06))},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.freq << " @ " << c.rate);
    PhaserEngine e;
    e.Reset(c.rate);
    e.SetFrequency(c.freq);
    const PhaserEngine::State s = e.Snapshot();
    EXPECT_EQ(s.shapedFrequency, std::pow(c.freq, 1.06));
    // Equality is exact, so the order of the factors matters. Freq 0.5 gives about 735 Hz, a
    // fraction of 0.0306 at 48000 Hz.
    EXPECT_EQ(s.baseFrequencyRight, 32.0 * std::pow(2.0, 9.42849 * s.shapedFrequency) * 2.0 / c.rate);
    EXPECT_EQ(s.baseFrequencyLeft, 0.95 * s.baseFrequencyRight);
    EXPECT_NEAR(s.baseFrequencyRight * c.rate / 2, c.hertzRight, 1e-9 * c.hertzRight);
  }
  EXPECT_NEAR(32.0 * std::pow(2.0, 9.42849), 22050.0, 0.5);
  // Freq 0 at 44100 Hz: 32 Hz and 30.4 Hz both under the 0.0015 clamp.
  PhaserEngine e;
  e.SetFrequency(0.0);
  e.SetDepth(0.0);
  Feed(e, 8 * 3000);
  EXPECT_EQ(e.SweepFrequency(), 0.0015);
  const PhaserEngine::State s = e.Snapshot();
  EXPECT_EQ(s.chainLeft.ClampedFrequency(), 0.0015);
  EXPECT_NEAR(s.baseFrequencyLeft * 22050, 30.4, 1e-9);
}

TEST(PhaserEngine, SpreadMappingValues) {
  struct Case {
    double spread, q;
  };
  const Case kCases[] = {{0.0, 3.90}, {0.5, 1.01}, {1.0, 0.40}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.spread);
    PhaserEngine e;
    e.SetSpread(c.spread);
    const double q = e.Snapshot().qTarget;
    EXPECT_NEAR(q, c.q, 0.01);
    EXPECT_EQ(q, PhaserEngine::SpreadToQ(c.spread));
  }
  // Q is a divisor in the all-pass coefficients, so the polynomial must stay clear of 0 between
  // the points above as well; this scans it in steps of 0.001.
  for (int i = 0; i <= 1000; ++i) EXPECT_GT(PhaserEngine::SpreadToQ(i / 1000.0), 0.3);
}

TEST(PhaserEngine, StageIndexSelectsSectionsAndKeepsTheirMemories) {
  PhaserEngine e;
  e.SetStageIndex(5);
  Feed(e, 500);
  e.SetStageIndex(0);
  const PhaserEngine::State before = e.Snapshot();
  Feed(e, 500, 9);
  const PhaserEngine::State after = e.Snapshot();
  // Sections past the selected one are skipped, neither run nor cleared, so raising the index
  // later continues from their old memories.
  for (int k = 1; k < 6; ++k) {
    EXPECT_EQ(BitsOf(after.chainLeft.Section(k).y1), BitsOf(before.chainLeft.Section(k).y1)) << k;
    EXPECT_EQ(BitsOf(after.chainRight.Section(k).x2), BitsOf(before.chainRight.Section(k).x2)) << k;
  }
  // Indexes outside 0 to 5 select all six sections, like 5. Both engines below are copies of one,
  // so a difference can come only from the index.
  const int kOutside[] = {-1, 7, 6, -100, 1 << 30};
  for (int s : kOutside) {
    SCOPED_TRACE(s);
    PhaserEngine a = e;
    PhaserEngine b = e;
    a.SetStageIndex(s);
    b.SetStageIndex(5);
    // The mask turns negative indexes into small seeds: -1 becomes 255, -100 becomes 156.
    TestNoise noise(s & 0xff);
    for (int i = 0; i < 300; ++i) {
      const double l = noise.Uniform(), r = noise.Uniform();
      ASSERT_EQ(BitsOf(a.ProcessFrame(l, r).left), BitsOf(b.ProcessFrame(l, r).left));
    }
    EXPECT_TRUE(SameMemory(a.Snapshot().chainLeft, b.Snapshot().chainLeft));
  }
}

TEST(PhaserEngine, LimiterGivesExactlyPlusMinusOne) {
  struct Case {
    double left, right, wet, dry, outLeft, outRight;
  };
  // With wet 0 the output is input times dry: 0.25 x 2 = 0.5 passes unchanged, 0.5 x 2 sits
  // exactly on the limit and 0.9 x 1.5 = 1.35 is cut to 1.
  const Case kCases[] = {
      {0.5, -0.5, 0.0, 10.0, 1.0, -1.0},
      {0.9, -0.9, 0.0, 1.5, 1.0, -1.0},
      {0.25, -0.25, 0.0, 2.0, 0.5, -0.5},
      {0.5, -0.5, 0.0, 2.0, 1.0, -1.0},
      {1e300, -1e300, 0.0, 1e10, 1.0, -1.0},  // the sum overflows to +-inf
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.left << " dry " << c.dry);
    PhaserEngine e;
    e.SetMixGains(c.wet, c.dry);
    const StereoFrame out = e.ProcessFrame(c.left, c.right);
    EXPECT_EQ(out.left, c.outLeft);
    EXPECT_EQ(out.right, c.outRight);
  }
}

TEST(PhaserEngine, LimitFollowsFminFmaxIncludingNaN) {
  const double kInf = INFINITY;
  const double kValues[] = {0.0, -0.0, 0.5, -0.5, 1.0, -1.0, std::nextafter(1.0, 2.0), std::nextafter(-1.0, -2.0),
                            2.0, -2.0, kInf, -kInf, std::nan(""), -std::nan(""), 1e-310, -1e-310, 1e308};
  for (double v : kValues) {
    SCOPED_TRACE(v);
    // The nesting decides NaN: fmax(-1, NaN) is -1 and fmin keeps it, whereas fmin on the inside
    // would give +1. Comparing bits also requires -0.0 to stay -0.0.
    EXPECT_EQ(BitsOf(PhaserEngine::Limit(v)), BitsOf(std::fmin(1.0, std::fmax(-1.0, v))));
  }
  EXPECT_EQ(PhaserEngine::Limit(std::nan("")), -1.0);
}

TEST(PhaserEngine, EightFramesAfterResetGiveExactlyOneUpdate) {
  struct Case {
    const char* name;
    double left, right;
  };
  const Case kCases[] = {{"signal", 0.3, -0.2}, {"silence", 0.0, 0.0}, {"one side", 0.0, 0.1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PhaserEngine e;
    e.SetRate(1.0);
    Feed(e, 8 * 300 + 5);
    e.Reset(44100.0);
    EXPECT_EQ(e.Snapshot().updateCountdown, 7);
    const double phaseAfterReset = e.Snapshot().phase;
    EXPECT_GT(phaseAfterReset, 0.0);  // 0 plus one advance
    for (int i = 1; i <= 7; ++i) {
      e.ProcessFrame(c.left, c.right);
      EXPECT_EQ(e.Snapshot().updateCountdown, 7 - i);
      EXPECT_EQ(e.Snapshot().phase, phaseAfterReset);
    }
    e.ProcessFrame(c.left, c.right);
    EXPECT_EQ(e.Snapshot().updateCountdown, 7);
    // The smoothed rate is about 0.95, entry 120, so an update adds about 0.0065 and two of them
    // stay far from the wrap at 1, which would make the phase drop.
    EXPECT_GT(e.Snapshot().phase, phaseAfterReset);
  }
}

TEST(PhaserEngine, ResetClearsStateButKeepsSettings) {
  PhaserEngine e;
  e.SetStageIndex(3);
  e.SetFeedback(0.5);
  e.SetMixGains(0.9, 0.1);
  e.SetFrequency(0.3);
  Feed(e, 5000);
  const double shaped = e.Snapshot().shapedFrequency;
  e.Reset(96000.0);
  EXPECT_EQ(e.SampleRate(), 96000.0);
  const PhaserEngine::State s = e.Snapshot();
  EXPECT_EQ(s.chainLeft.SampleRate(), 96000.0);
  EXPECT_EQ(s.stageIndex, 3);
  EXPECT_EQ(s.feedbackTarget, 0.5);
  EXPECT_EQ(s.wetGain, 0.9);
  EXPECT_EQ(s.shapedFrequency, shaped);
  EXPECT_EQ(s.baseFrequencyRight, 32.0 * std::pow(2.0, 9.42849 * shaped) * 2.0 / 96000.0);
  EXPECT_EQ(s.outputLeft, 0.0);
  EXPECT_EQ(s.chainLeft.LastOutput(), 0.0);
  // Index 3 runs four sections, so Section(3) is the last one that held signal.
  EXPECT_EQ(s.chainRight.Section(3).y1, 0.0);
  EXPECT_NE(s.chainLeft.CoefB(), 0.0);  // recomputed by the update
}

TEST(PhaserEngine, ModulatorFrequencyIsIndependentOfTheSampleRate) {
  // Rate 0.5 -> entry 63 -> 0.009086 x 900 / 16 Hz, about 0.51 Hz: count
  // wraps over 20 seconds at two rates.
  const double kRates[] = {44100.0, 96000.0};
  for (double rate : kRates) {
    SCOPED_TRACE(rate);
    PhaserEngine e;
    e.Reset(rate);
    e.SetRate(0.5);
    Feed(e, static_cast<int>(rate * 5));  // settle the smoother
    int wraps = 0;
    double previous = e.Snapshot().phase;
    const int frames = static_cast<int>(rate * 20);
    for (int i = 0; i < frames; ++i) {
      e.ProcessFrame(0.1, 0.1);
      const double phase = e.Snapshot().phase;
      // Between wraps the phase only rises, so a drop marks one wrap. A cycle covers 2, and the
      // phase gains 900 / rate x 0.009086 at rate / 8 updates a second, so the sample rate cancels
      // out.
      if (phase < previous) ++wraps;
      previous = phase;
    }
    // About 10.2 cycles fit in 20 seconds but only whole wraps count; 0.06 allows for 1.2 of them.
    EXPECT_NEAR(wraps / 20.0, 0.009086 * 900 / 16, 0.06);
  }
}

}  // namespace lumeta

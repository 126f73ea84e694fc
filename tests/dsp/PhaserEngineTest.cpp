// Behaviour of PhaserEngine at its edges.
#include "dsp/PhaserEngine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/dsp/DspTestUtil.h"

namespace lumeta {

namespace {

void Feed(PhaserEngine& e, int frames, unsigned seed = 1, double amplitude = 0.5) {
  TestNoise noise(seed);
  for (int i = 0; i < frames; ++i) e.ProcessFrame(noise.Uniform() * amplitude, noise.Uniform() * amplitude);
}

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

TEST(PhaserEngine, ConstructionValues) {
  PhaserEngine e;
  EXPECT_EQ(e.SampleRate(), 44100.0);
  EXPECT_EQ(e.UpdateCountdown(), 7);
  EXPECT_EQ(e.StageIndex(), 0);
  EXPECT_EQ(e.OutputLeft(), 0.0);
  EXPECT_EQ(e.OutputRight(), 0.0);
  EXPECT_EQ(e.DryGain(), std::sin(0.7854));
  EXPECT_EQ(e.WetGain(), std::cos(0.7854));
  EXPECT_NEAR(e.DryGain(), 1 / std::sqrt(2.0), 1e-5);
  EXPECT_EQ(e.ShapedFrequency(), 0.0);
  EXPECT_EQ(e.BaseFrequencyRight(), 32 * 4.5351473922902495e-05);
  EXPECT_EQ(e.BaseFrequencyRight(), 32.0 * 2.0 / 44100.0);
  EXPECT_EQ(e.BaseFrequencyLeft(), 0.95 * e.BaseFrequencyRight());
  EXPECT_EQ(e.FeedbackTarget(), -0.94);
  EXPECT_EQ(e.RateTarget(), 0.3);
  EXPECT_EQ(e.DepthTarget(), 1.0);
  EXPECT_EQ(e.QTarget(), PhaserEngine::SpreadToQ(1.0));
  // The first update: the rate smoother at 0.003 picks entry 0, so the phase
  // of 1.0 wraps to exactly -1; span = 1 x 0.01 x 1359 = 13.59 -> entry 13.
  EXPECT_EQ(e.Phase(), -1.0);
  EXPECT_EQ(e.SweepMultiplier(), e.SweepTable(13));
  // Smoothers start at 0: the frequencies at the clamp floor, Q at 1 %.
  EXPECT_EQ(e.SweepFrequency(), 0.0015);
  EXPECT_EQ(e.ChainLeft().ClampedFrequency(), 0.0015);
  AllpassChain expected;
  expected.SetCoefficients(0.0, 0.010000000000000009 * PhaserEngine::SpreadToQ(1.0), 1.0);
  EXPECT_EQ(e.ChainRight().CoefA(), expected.CoefA());
  EXPECT_EQ(e.ChainRight().CoefB(), expected.CoefB());
}

TEST(PhaserEngine, TablesAreBuiltAsDesigned) {
  PhaserEngine e;
  double x = 1.0;
  for (int i = 0; i < PhaserEngine::kSweepSize; ++i) {
    x = x * 1.0048168;
    ASSERT_EQ(e.SweepTable(i), x) << i;
  }
  EXPECT_EQ(e.SweepTable(0), 1.0048168);
  EXPECT_NEAR(e.SweepTable(1359), 689.0, 1.0);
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
    PhaserEngine before = e;
    const StereoFrame out = e.ProcessFrame(c.left, c.right);
    if (c.silent) {
      EXPECT_EQ(BitsOf(out.left), BitsOf(0.0));
      EXPECT_EQ(BitsOf(out.right), BitsOf(0.0));
      EXPECT_EQ(BitsOf(e.OutputLeft()), BitsOf(0.0));
      EXPECT_EQ(BitsOf(e.OutputRight()), BitsOf(0.0));
      EXPECT_TRUE(SameMemory(e.ChainLeft(), before.ChainLeft()));
      EXPECT_TRUE(SameMemory(e.ChainRight(), before.ChainRight()));
    } else {
      EXPECT_NE(out.left, 0.0);
      EXPECT_NE(out.right, 0.0);
      EXPECT_FALSE(SameMemory(e.ChainRight(), before.ChainRight()));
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
  Feed(a, 8 * 20000, 3);
  PhaserEngine b = a;
  for (int i = 0; i < 77; ++i) {
    const StereoFrame s = b.ProcessFrame(0.0, 0.0);
    ASSERT_EQ(s.left, 0.0);
    ASSERT_EQ(s.right, 0.0);
  }
  ASSERT_TRUE(SameMemory(a.ChainLeft(), b.ChainLeft()));
  ASSERT_EQ(a.ChainLeft().CoefA(), b.ChainLeft().CoefA());
  ASSERT_EQ(a.ChainRight().CoefB(), b.ChainRight().CoefB());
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
    Feed(e, 8 * 10000);
    const double sweep = e.SweepFrequency();
    const double left = e.ChainLeft().ClampedFrequency();
    EXPECT_NEAR(sweep, e.BaseFrequencyRight() * 1.0048168, 1e-12);
    EXPECT_NEAR(left, e.BaseFrequencyLeft() * 1.0048168, 1e-12);
    for (int i = 0; i < 8 * 500; ++i) {
      e.ProcessFrame(0.1, 0.1);
      ASSERT_EQ(e.SweepMultiplier(), 1.0048168);
      ASSERT_NEAR(e.SweepFrequency(), sweep, 1e-15);
    }
  }
}

TEST(PhaserEngine, RateZeroFreezesThePhaseWhereItIs) {
  PhaserEngine e;
  e.SetRate(0.7);
  Feed(e, 8 * 3000);
  e.SetRate(0.0);
  Feed(e, 8 * 2000);  // rate smoother below 1/127: entry 0
  const double phase = e.Phase();
  const double g = e.SweepMultiplier();
  EXPECT_NE(phase, 0.0);
  EXPECT_NE(g, 1.0048168);
  for (int i = 0; i < 8 * 1000; ++i) {
    e.ProcessFrame(0.2, -0.2);
    ASSERT_EQ(e.Phase(), phase);
  }
  EXPECT_EQ(e.SweepMultiplier(), g);
}

TEST(PhaserEngine, RestartSweepPutsTheSweepAtItsBottom) {
  const double kRates[] = {0.0, 0.3, 0.5};
  for (double rate : kRates) {
    SCOPED_TRACE(rate);
    PhaserEngine e;
    e.SetRate(rate);
    Feed(e, 8 * 1234 + 3);
    e.RestartSweep();
    EXPECT_EQ(e.Phase(), 0.0);
    while (e.UpdateCountdown() > 0) e.ProcessFrame(0.1, 0.1);
    e.ProcessFrame(0.1, 0.1);  // the update
    EXPECT_LE(std::fabs(e.Phase()), 900.0 / 44100.0 * PhaserEngine::kRateTable[63]);
    EXPECT_EQ(e.SweepMultiplier(), 1.0048168);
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
    EXPECT_EQ(e.ShapedFrequency(), std::pow(c.freq, 1.06));
    EXPECT_EQ(e.BaseFrequencyRight(), 32.0 * std::pow(2.0, 9.42849 * e.ShapedFrequency()) * 2.0 / c.rate);
    EXPECT_EQ(e.BaseFrequencyLeft(), 0.95 * e.BaseFrequencyRight());
    EXPECT_NEAR(e.BaseFrequencyRight() * c.rate / 2, c.hertzRight, 1e-9 * c.hertzRight);
  }
  EXPECT_NEAR(32.0 * std::pow(2.0, 9.42849), 22050.0, 0.5);
  // Freq 0 at 44100 Hz: 32 Hz and 30.4 Hz both under the 0.0015 clamp.
  PhaserEngine e;
  e.SetFrequency(0.0);
  e.SetDepth(0.0);
  Feed(e, 8 * 3000);
  EXPECT_EQ(e.SweepFrequency(), 0.0015);
  EXPECT_EQ(e.ChainLeft().ClampedFrequency(), 0.0015);
  EXPECT_NEAR(e.BaseFrequencyLeft() * 22050, 30.4, 1e-9);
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
    EXPECT_NEAR(e.QTarget(), c.q, 0.01);
    EXPECT_EQ(e.QTarget(), PhaserEngine::SpreadToQ(c.spread));
  }
  for (int i = 0; i <= 1000; ++i) EXPECT_GT(PhaserEngine::SpreadToQ(i / 1000.0), 0.3);
}

TEST(PhaserEngine, StageIndexSelectsSectionsAndKeepsTheirMemories) {
  PhaserEngine e;
  e.SetStageIndex(5);
  Feed(e, 500);
  e.SetStageIndex(0);
  PhaserEngine before = e;
  Feed(e, 500, 9);
  for (int k = 1; k < 6; ++k) {
    EXPECT_EQ(BitsOf(e.ChainLeft().Section(k).y1), BitsOf(before.ChainLeft().Section(k).y1)) << k;
    EXPECT_EQ(BitsOf(e.ChainRight().Section(k).x2), BitsOf(before.ChainRight().Section(k).x2)) << k;
  }
  const int kOutside[] = {-1, 7, 6, -100, 1 << 30};
  for (int s : kOutside) {
    SCOPED_TRACE(s);
    PhaserEngine a = e;
    PhaserEngine b = e;
    a.SetStageIndex(s);
    b.SetStageIndex(5);
    TestNoise noise(s & 0xff);
    for (int i = 0; i < 300; ++i) {
      const double l = noise.Uniform(), r = noise.Uniform();
      ASSERT_EQ(BitsOf(a.ProcessFrame(l, r).left), BitsOf(b.ProcessFrame(l, r).left));
    }
    EXPECT_TRUE(SameMemory(a.ChainLeft(), b.ChainLeft()));
  }
}

TEST(PhaserEngine, LimiterGivesExactlyPlusMinusOne) {
  struct Case {
    double left, right, wet, dry, outLeft, outRight;
  };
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
    EXPECT_EQ(e.UpdateCountdown(), 7);
    const double phaseAfterReset = e.Phase();
    EXPECT_GT(phaseAfterReset, 0.0);  // 0 plus one advance
    for (int i = 1; i <= 7; ++i) {
      e.ProcessFrame(c.left, c.right);
      EXPECT_EQ(e.UpdateCountdown(), 7 - i);
      EXPECT_EQ(e.Phase(), phaseAfterReset);
    }
    e.ProcessFrame(c.left, c.right);
    EXPECT_EQ(e.UpdateCountdown(), 7);
    EXPECT_GT(e.Phase(), phaseAfterReset);
  }
}

TEST(PhaserEngine, ResetClearsStateButKeepsSettings) {
  PhaserEngine e;
  e.SetStageIndex(3);
  e.SetFeedback(0.5);
  e.SetMixGains(0.9, 0.1);
  e.SetFrequency(0.3);
  Feed(e, 5000);
  const double shaped = e.ShapedFrequency();
  e.Reset(96000.0);
  EXPECT_EQ(e.SampleRate(), 96000.0);
  EXPECT_EQ(e.ChainLeft().SampleRate(), 96000.0);
  EXPECT_EQ(e.StageIndex(), 3);
  EXPECT_EQ(e.FeedbackTarget(), 0.5);
  EXPECT_EQ(e.WetGain(), 0.9);
  EXPECT_EQ(e.ShapedFrequency(), shaped);
  EXPECT_EQ(e.BaseFrequencyRight(), 32.0 * std::pow(2.0, 9.42849 * shaped) * 2.0 / 96000.0);
  EXPECT_EQ(e.OutputLeft(), 0.0);
  EXPECT_EQ(e.ChainLeft().LastOutput(), 0.0);
  EXPECT_EQ(e.ChainRight().Section(3).y1, 0.0);
  EXPECT_NE(e.ChainLeft().CoefB(), 0.0);  // recomputed by the update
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
    double previous = e.Phase();
    const int frames = static_cast<int>(rate * 20);
    for (int i = 0; i < frames; ++i) {
      e.ProcessFrame(0.1, 0.1);
      if (e.Phase() < previous) ++wraps;
      previous = e.Phase();
    }
    EXPECT_NEAR(wraps / 20.0, 0.009086 * 900 / 16, 0.06);
  }
}

}  // namespace lumeta

/*
 * Pins down the all-pass chain from its coefficients through the memory of its sections to its
 * output. Most tests start from a chain already filled with noise, since a fresh one could not
 * show whether memory is kept, shifted or cleared. Expected values come from the difference
 * equation written out again in the tests and are mostly compared bit for bit, so even a regrouped
 * sum in the chain can fail them. One test measures a settled sine instead and allows a small
 * tolerance.
 */
#include "dsp/AllpassChain.h"
#include "math/PortableMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/dsp/DspTestUtil.h"

namespace lumeta {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.14159265358979323846;

// Compares bit patterns, so that a zero of the wrong sign counts as a difference and equal NaNs do
// not.
void ExpectSectionEq(const AllpassSection& a, const AllpassSection& b) {
  EXPECT_EQ(BitsOf(a.x1), BitsOf(b.x1));
  EXPECT_EQ(BitsOf(a.x2), BitsOf(b.x2));
  EXPECT_EQ(BitsOf(a.y1), BitsOf(b.y1));
  EXPECT_EQ(BitsOf(a.y2), BitsOf(b.y2));
}

// A chain with six sections of non-zero memory.
AllpassChain PrimedChain() {
  AllpassChain c;
  c.SetCoefficients(0.1, 0.7, 1.0);
  TestNoise noise(7);
  // Stage index 5 runs all six sections, and 64 samples are enough to carry the input through
  // every one of them.
  for (int i = 0; i < 64; ++i) c.Process(noise.Uniform(), 5, 0.3);
  return c;
}

}  // namespace

TEST(AllpassChain, ConstructionValues) {
  AllpassChain c;
  EXPECT_EQ(c.SampleRate(), 44100.0);
  EXPECT_EQ(c.MinFrequency(), 0.0015);
  EXPECT_EQ(c.MaxFrequency(), 0.982);
  // This is 5.654866776461628 / 44100, the quotient that the long random test below writes out.
  EXPECT_EQ(c.RadiansScale(), 0.0001282282715750936);
  EXPECT_EQ(c.ClampedFrequency(), 0.0);
  EXPECT_EQ(c.CoefA(), 0.0);
  EXPECT_EQ(c.CoefB(), 0.0);
  EXPECT_EQ(c.LastOutput(), 0.0);
  for (int k = 0; k < 6; ++k) ExpectSectionEq(c.Section(k), AllpassSection{});
}

TEST(AllpassChain, ResetKeepsOmegaPiDAtEveryRateAndClearsState) {
  const double kRates[] = {22050.0, 44100.0, 48000.0, 96000.0, 192000.0};
  for (double rate : kRates) {
    SCOPED_TRACE(rate);
    AllpassChain c = PrimedChain();
    // Reset zeroes the coefficients but keeps the clamped frequency, so the value is taken before
    // the call.
    const double clamped = c.ClampedFrequency();
    c.Reset(rate);
    EXPECT_EQ(c.SampleRate(), rate);
    EXPECT_EQ(c.RadiansScale(), 0.0001282282715750936);
    EXPECT_EQ(c.MinFrequency(), 0.0015);
    EXPECT_EQ(c.MaxFrequency(), 0.982);
    EXPECT_EQ(c.ClampedFrequency(), clamped);
    EXPECT_EQ(c.CoefA(), 0.0);
    EXPECT_EQ(c.CoefB(), 0.0);
    EXPECT_EQ(c.LastOutput(), 0.0);
    for (int k = 0; k < 6; ++k) ExpectSectionEq(c.Section(k), AllpassSection{});
    // omega = pi d whatever the rate.
    c.SetCoefficients(0.5, 1.0, 1.0);
    volatile double d = 0.5;  // computed at run time, by the same library
    // 24500 times the scale is pi, so d = 0.5 gives pi / 2. With q = 1 alpha is then 0.5, CoefA is
    // 0.5 / 1.5, about 0.333, and CoefB is nearly 0.
    const double omega = d * 24500.0 * 0.0001282282715750936;
    EXPECT_NEAR(omega, kPi / 2, 1e-15);
    const double alpha = PortableMath::Sin(omega) / 2.0;
    EXPECT_EQ(c.CoefA(), (1.0 - alpha) / (1.0 + alpha));
    EXPECT_EQ(c.CoefB(), 2.0 * PortableMath::Cos(omega) / (1.0 + alpha));
  }
}

TEST(AllpassChain, SetCoefficientsClampsLikeFminFmax) {
  struct Case {
    double f, g, d;
  };
  // The third value is the expected frequency. Infinity times zero is NaN, so the last case ends
  // at the upper limit like the other NaN cases.
  const Case kCases[] = {
      {0.001, 1.0, 0.0015},  {0.0015, 1.0, 0.0015}, {0.5, 1.0, 0.5},     {0.1, 2.0, 0.2},
      {0.982, 1.0, 0.982},   {0.9, 1.2, 0.982},     {3.0, 689.0, 0.982}, {0.0, 1.0, 0.0015},
      {-0.5, 1.0, 0.0015},   {kNaN, 1.0, 0.982},    {0.5, kNaN, 0.982},  {kInf, 1.0, 0.982},
      {-kInf, 1.0, 0.0015},  {kInf, 0.0, 0.982},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "f=" << c.f << " g=" << c.g);
    AllpassChain chain;
    chain.SetCoefficients(c.f, 0.8, c.g);
    EXPECT_EQ(chain.ClampedFrequency(), c.d);
    // The nesting decides what NaN becomes: fmin runs first and returns 0.982. With fmax inside,
    // NaN would end at 0.0015.
    EXPECT_EQ(chain.ClampedFrequency(), std::fmax(0.0015, std::fmin(0.982, c.f * c.g)));
    const double omega = c.d * 24500.0 * 0.0001282282715750936;
    const double alpha = PortableMath::Sin(omega) / (2.0 * 0.8);
    EXPECT_EQ(chain.CoefA(), (1.0 - alpha) / (1.0 + alpha));
    EXPECT_EQ(chain.CoefB(), 2.0 * PortableMath::Cos(omega) / (1.0 + alpha));
  }
}

TEST(AllpassChain, ZeroCoefficientsPassXnMinus2PerSection) {
  struct Case {
    int stageIndex;
    int sections;
  };
  // An index outside 0 to 5 runs all six sections, as -1 and 7 show.
  const Case kCases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {-1, 6}, {7, 6}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stageIndex);
    AllpassChain chain = PrimedChain();
    // Reset leaves both coefficients at zero, which reduces each section to its x2 term, and it
    // clears the noise from the memories.
    chain.Reset(44100.0);
    // Each section is a delay of two samples: y[n] = x[n - 2].
    const int delay = 2 * c.sections;
    for (int n = 0; n < 40; ++n) {
      const double y = chain.Process(n + 1.0, c.stageIndex, 0.0);
      // The input counts from 1, so a real sample can never be mistaken for the silence before it.
      // With two sections the delay is 4, and frame 4 gives 5 - 4 = 1, the first input.
      EXPECT_EQ(y, n >= delay ? n + 1.0 - delay : 0.0) << "n=" << n;
      EXPECT_EQ(chain.LastOutput(), y);
    }
  }
}

TEST(AllpassChain, OnlyActiveSectionsChangeTheirMemory) {
  const int kStageIndices[] = {0, 1, 2, 3, 4, 5, -1, 7, -1000, 1000};
  for (int stageIndex : kStageIndices) {
    SCOPED_TRACE(stageIndex);
    const int active = (stageIndex >= 0 && stageIndex <= 4) ? stageIndex + 1 : 6;
    AllpassChain chain = PrimedChain();
    AllpassSection before[6];
    for (int k = 0; k < 6; ++k) before[k] = chain.Section(k);
    chain.Process(0.25, stageIndex, 0.5);
    for (int k = 0; k < 6; ++k) {
      SCOPED_TRACE(k);
      if (k < active) {
        // An active section moves its newest values one place back. Its new y1 must differ from
        // the old one, or a section that did not run could pass.
        EXPECT_EQ(chain.Section(k).x2, before[k].x1);
        EXPECT_EQ(chain.Section(k).y2, before[k].y1);
        EXPECT_NE(BitsOf(chain.Section(k).y1), BitsOf(before[k].y1));
      } else {
        ExpectSectionEq(chain.Section(k), before[k]);
      }
    }
    // The output kept for the feedback is that of the last active section, not of the sixth.
    EXPECT_EQ(chain.LastOutput(), chain.Section(active - 1).y1);
  }
}

TEST(AllpassChain, GrowingTheStageCountResumesOldMemories) {
  AllpassChain chain = PrimedChain();        // six sections with memory
  // Sections 2 to 6 stand still here and keep what the priming left in them.
  for (int i = 0; i < 50; ++i) chain.Process(0.1 * i, 0, -0.2);  // only section 1
  AllpassSection old[6];
  for (int k = 0; k < 6; ++k) old[k] = chain.Section(k);
  const double x = 0.3;
  const double fb = 0.4;
  // Expected: the plain recursion starting from the old memories.
  double u = fb * chain.LastOutput() + x;
  for (int k = 0; k < 6; ++k) {
    const AllpassSection& s = old[k];
    // The grouping matters: floating-point sums round differently in another order, and the result
    // is compared bit for bit.
    u = (chain.CoefB() * (s.y1 - s.x1) + chain.CoefA() * (u - s.y2)) + s.x2;
  }
  EXPECT_EQ(BitsOf(chain.Process(x, 5, fb)), BitsOf(u));
}

TEST(AllpassChain, FeedbackZeroIgnoresLastOutput) {
  AllpassChain a = PrimedChain();
  // With a last output of zero the test would pass whatever the feedback did.
  ASSERT_NE(a.LastOutput(), 0.0);
  // With feedback 0 the first section's input is x itself.
  const double x = -0.7;
  double u = x;
  for (int k = 0; k < 6; ++k) {
    const AllpassSection& s = a.Section(k);
    u = (a.CoefB() * (s.y1 - s.x1) + a.CoefA() * (u - s.y2)) + s.x2;
  }
  EXPECT_EQ(BitsOf(a.Process(x, 5, 0.0)), BitsOf(u));
  EXPECT_EQ(a.Section(0).x1, x);
}

// The chain against a straightforward transcription of its difference equation over a long
// random run with changing coefficients, stage counts and feedback.
TEST(AllpassChain, MatchesTheDifferenceEquationBitForBit) {
  struct Mem {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  } mem[6];
  double a = 0, b = 0, last = 0;
  AllpassChain chain;
  TestNoise noise(11);
  int stageIndex = 0;
  double fb = 0;
  for (int n = 0; n < 200000; ++n) {
    // The periods 512, 997 and 613 meet only at n = 0 within this run, so coefficients, stage
    // count and feedback otherwise change at separate samples.
    if (n % 512 == 0) {
      const double f = 0.001 + noise.Unit() * 0.5;
      const double q = 0.3 + noise.Unit() * 4.0;
      const double g = 1.0 + noise.Unit() * 3.0;
      chain.SetCoefficients(f, q, g);
      const double d = std::fmax(0.0015, std::fmin(0.982, f * g));
      const double w = d * 24500.0 * (5.654866776461628 / 44100.0);
      const double alpha = PortableMath::Sin(w) / (2.0 * q);
      a = (1.0 - alpha) / (1.0 + alpha);
      b = 2.0 * PortableMath::Cos(w) / (1.0 + alpha);
    }
    if (n % 997 == 0) stageIndex = static_cast<int>(noise.Bits() % 9) - 1;
    if (n % 613 == 0) fb = noise.Uniform() * 0.94;
    const double x = noise.Uniform();
    const int count = (stageIndex >= 0 && stageIndex <= 4) ? stageIndex + 1 : 6;
    double u = fb * last + x;
    for (int k = 0; k < count; ++k) {
      const double y = b * (mem[k].y1 - mem[k].x1) + a * (u - mem[k].y2) + mem[k].x2;
      // The older values are moved back before the new ones are stored; in the reverse order x2
      // and y2 would lose the previous sample.
      mem[k].x2 = mem[k].x1;
      mem[k].x1 = u;
      mem[k].y2 = mem[k].y1;
      mem[k].y1 = y;
      u = y;
    }
    last = u;
    const double got = chain.Process(x, stageIndex, fb);
    // Stops at the first mismatch, since the feedback and the memories would carry it into the
    // samples that follow.
    ASSERT_EQ(BitsOf(got), BitsOf(last)) << "n=" << n;
  }
}

TEST(AllpassChain, SettledSineAtTheCentreKeepsItsAmplitude) {
  struct Case {
    double d, q;
    int stageIndex;
  };
  const Case kCases[] = {{0.05, 0.4, 0}, {0.1, 1.0, 5}, {0.25, 3.9, 2}, {0.5, 1.01, 5}, {0.8, 0.7, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "d=" << c.d << " q=" << c.q);
    AllpassChain chain;
    chain.SetCoefficients(c.d, c.q, 1.0);
    // The gain of 1 and a frequency within the limits leave d unchanged, so the sine below sits
    // exactly on the centre of the sections.
    ASSERT_EQ(chain.ClampedFrequency(), c.d);
    const double omega = kPi * c.d;
    // Amplitude of the settled output by correlation with sine and cosine.
    double s = 0.0, co = 0.0;
    const int settle = 40000, count = 40000;
    for (int n = 0; n < settle + count; ++n) {
      const double y = chain.Process(std::sin(omega * n), c.stageIndex, 0.0);
      if (n >= settle) {
        s += y * std::sin(omega * n);
        co += y * std::cos(omega * n);
      }
    }
    // A sine of amplitude A gives a correlation of A * count / 2 whatever its phase, so an
    // amplitude of 1 yields 20000 and, scaled back, 1.
    EXPECT_NEAR(2.0 * std::sqrt(s * s + co * co) / count, 1.0, 1e-3);
  }
}

TEST(AllpassChain, NonFiniteMemoryIsClearedAtTheNextCoefficientUpdate) {
  const double kInputs[] = {kNaN, kInf, -kInf, 1.7e308};
  for (double x : kInputs) {
    SCOPED_TRACE(x);
    AllpassChain chain = PrimedChain();
    // The alternating sign makes even the finite 1.7e308 overflow in the differences of the
    // recursion. The loop ends as soon as the memory is non-finite.
    for (int i = 0; i < 64 && chain.MemoryFinite(); ++i) chain.Process(i % 2 ? x : -x, 5, 0.9);
    EXPECT_FALSE(chain.MemoryFinite());
    chain.SetCoefficients(0.1, 0.7, 1.0);
    EXPECT_TRUE(chain.MemoryFinite());
    EXPECT_EQ(chain.LastOutput(), 0.0);
    for (int k = 0; k < 6; ++k) ExpectSectionEq(chain.Section(k), AllpassSection{});
    EXPECT_TRUE(Finite(chain.Process(0.5, 5, 0.9)));
  }
}

TEST(AllpassChain, FiniteMemoryIsNotTouchedByACoefficientUpdate) {
  AllpassChain chain = PrimedChain();
  // The update must clear only non-finite memory; a test for mere size would wrongly wipe this
  // value.
  chain.Process(1e300, 0, 0.0);  // huge but finite in section 1
  AllpassSection before[6];
  for (int k = 0; k < 6; ++k) before[k] = chain.Section(k);
  const double last = chain.LastOutput();
  ASSERT_TRUE(chain.MemoryFinite());
  chain.SetCoefficients(0.2, 1.0, 1.0);
  EXPECT_EQ(BitsOf(chain.LastOutput()), BitsOf(last));
  for (int k = 0; k < 6; ++k) ExpectSectionEq(chain.Section(k), before[k]);
}

}  // namespace lumeta

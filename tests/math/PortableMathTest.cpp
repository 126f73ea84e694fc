// PortableMath on every target: the special values, the two-lane sine and
// cosine against the one-lane one, and a digest of a dense sweep of each
// function that must come out the same on Linux and both Windows builds.
// Accuracy against MPFR is PortableMathAccuracyTest (Linux only).
#include "math/PortableMath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "math/Sse2.h"
#include "tests/dsp/DspTestUtil.h"

namespace lumeta {

// Every x86 build computes both lanes of SinCos2 in one SSE2 register; a
// build that lost the flag would compare the one-lane code with itself below.
#if defined(__x86_64__) || defined(__i386__)
static_assert(LUMETA_SSE2 == 1, "x86 builds compute two lanes in one SSE2 register");
#endif

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool IsNaN(double v) { return v != v; }

// FNV-1a over the bits of the results.
class Digest {
 public:
  void Add(double v) {
    std::uint64_t b = BitsOf(v);
    for (int i = 0; i < 8; ++i) {
      hash_ = (hash_ ^ (b & 0xFF)) * 0x100000001B3ull;
      b >>= 8;
    }
  }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace

TEST(PortableMath, SpecialValues) {
  struct Case {
    const char* what;
    double got;
    double expected;  // NaN: a NaN is expected
  };
  const Case kCases[] = {
      {"sin nan", PortableMath::Sin(kNaN), kNaN},
      {"sin inf", PortableMath::Sin(kInf), kNaN},
      {"cos -inf", PortableMath::Cos(-kInf), kNaN},
      {"sin 0", PortableMath::Sin(0.0), 0.0},
      {"cos 0", PortableMath::Cos(0.0), 1.0},
      {"sincos inf", PortableMath::SinCos(kInf).cos, kNaN},
      {"exp2 0", PortableMath::Exp2(0.0), 1.0},
      {"exp2 10", PortableMath::Exp2(10.0), 1024.0},
      {"exp2 1024", PortableMath::Exp2(1024.0), kInf},
      {"exp2 -1074", PortableMath::Exp2(-1074.0), std::numeric_limits<double>::denorm_min()},
      {"exp2 -2000", PortableMath::Exp2(-2000.0), 0.0},
      {"exp2 -inf", PortableMath::Exp2(-kInf), 0.0},
      {"exp2 nan", PortableMath::Exp2(kNaN), kNaN},
      {"pow x^0", PortableMath::Pow(kNaN, 0.0), 1.0},
      {"pow 1^y", PortableMath::Pow(1.0, kNaN), 1.0},
      {"pow x^1", PortableMath::Pow(0.3, 1.0), 0.3},
      {"pow x^1 negative", PortableMath::Pow(-2.5, 1.0), -2.5},
      {"pow x^2", PortableMath::Pow(0.3, 2.0), 0.3 * 0.3},
      {"pow 0^1.06", PortableMath::Pow(0.0, 1.06), 0.0},
      {"pow 0^-1", PortableMath::Pow(0.0, -1.0), kInf},
      {"pow -0^-1", PortableMath::Pow(-0.0, -1.0), -kInf},
      {"pow -2^3", PortableMath::Pow(-2.0, 3.0), -8.0},
      {"pow -2^4", PortableMath::Pow(-2.0, 4.0), 16.0},
      {"pow -2^0.5", PortableMath::Pow(-2.0, 0.5), kNaN},
      {"pow 0.5^inf", PortableMath::Pow(0.5, kInf), 0.0},
      {"pow 2^inf", PortableMath::Pow(2.0, kInf), kInf},
      {"pow inf^-1", PortableMath::Pow(kInf, -1.0), 0.0},
      {"pow 10^400", PortableMath::Pow(10.0, 400.0), kInf},
      {"pow 10^-400", PortableMath::Pow(10.0, -400.0), 0.0},
      {"pow nan^2", PortableMath::Pow(kNaN, 2.0), kNaN},
      {"log2 1", PortableMath::Log2(1.0), 0.0},
      {"log2 0", PortableMath::Log2(0.0), -kInf},
      {"log2 -1", PortableMath::Log2(-1.0), kNaN},
      {"log2 inf", PortableMath::Log2(kInf), kInf},
      {"log2 denorm_min", PortableMath::Log2(std::numeric_limits<double>::denorm_min()), -1074.0},
      {"log10 1000", PortableMath::Log10(1000.0), 3.0},
      {"log10 nan", PortableMath::Log10(kNaN), kNaN},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (IsNaN(c.expected)) {
      EXPECT_TRUE(IsNaN(c.got)) << c.got;
    } else {
      EXPECT_EQ(BitsOf(c.got), BitsOf(c.expected)) << c.got;
    }
  }
}

TEST(PortableMath, TwoLaneSineAndCosineAreTheOneLaneBits) {
  TestNoise noise(17);
  const double kHalfPi = 1.5707963267948966;
  for (int i = 0; i < 200000; ++i) {
    double x0, x1;
    if (i % 4 == 0) {
      // Next to multiples of pi / 2, where the reduction takes extra steps.
      x0 = static_cast<double>(i % 64 - 32) * kHalfPi * (1.0 + noise.Uniform() * 1e-15);
      x1 = noise.Uniform() * 4.0;
    } else if (i % 4 == 1) {
      x0 = noise.Uniform() * 3.2;
      x1 = noise.Uniform() * 1e6;
    } else {
      x0 = noise.Uniform() * 10.0;
      x1 = noise.Uniform() * 3.2;
    }
    if (i == 7) x1 = kNaN;
    if (i == 9) x0 = 1e300;  // beyond the reduction's range
    SinCosPair r0, r1;
    PortableMath::SinCos2(x0, x1, r0, r1);
    const SinCosPair s0 = PortableMath::SinCos(x0);
    const SinCosPair s1 = PortableMath::SinCos(x1);
    ASSERT_EQ(BitsOf(r0.sin), BitsOf(s0.sin)) << x0;
    ASSERT_EQ(BitsOf(r0.cos), BitsOf(s0.cos)) << x0;
    if (IsNaN(s1.sin)) {
      ASSERT_TRUE(IsNaN(r1.sin) && IsNaN(r1.cos));
    } else {
      ASSERT_EQ(BitsOf(r1.sin), BitsOf(s1.sin)) << x1;
      ASSERT_EQ(BitsOf(r1.cos), BitsOf(s1.cos)) << x1;
    }
    ASSERT_EQ(BitsOf(s0.sin), BitsOf(PortableMath::Sin(x0))) << x0;
    ASSERT_EQ(BitsOf(s0.cos), BitsOf(PortableMath::Cos(x0))) << x0;
  }
}

// The digests were taken on Linux; the Windows builds must match them.
TEST(PortableMath, SameBitsOnEveryTarget) {
  struct Case {
    const char* name;
    double (*fn)(double);
    double lo, hi;
    std::uint64_t digest;
  };
  const Case kCases[] = {
      {"sin", [](double x) { return PortableMath::Sin(x); }, -7.0, 7.0, 0x6433502f916c0032ull},
      {"cos", [](double x) { return PortableMath::Cos(x); }, -7.0, 7.0, 0x92bcff7050815d8bull},
      {"exp2", [](double x) { return PortableMath::Exp2(x); }, -30.0, 30.0, 0xbd0269e6e2fbf212ull},
      {"pow 1.06", [](double x) { return PortableMath::Pow(x, 1.06); }, 0.0, 1.0, 0x75e9b6c3bf193d0full},
      {"pow 0.96", [](double x) { return PortableMath::Pow(x, 0.96); }, 0.0, 1.0, 0x534169cafe64650bull},
      {"log2", [](double x) { return PortableMath::Log2(x); }, 1e-3, 1e5, 0x611c8205bd642097ull},
      {"log10", [](double x) { return PortableMath::Log10(x); }, 1e-3, 1e5, 0x7552e9e8b2b8e0b6ull},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Digest d;
    constexpr int kPoints = 100000;
    for (int i = 0; i <= kPoints; ++i) d.Add(c.fn(c.lo + (c.hi - c.lo) * i / kPoints));
    EXPECT_EQ(d.Value(), c.digest) << std::hex << "0x" << d.Value();
  }
}

}  // namespace lumeta

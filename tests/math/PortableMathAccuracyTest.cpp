// PortableMath against MPFR's correctly rounded results: a dense sweep of
// each range the engine and the product use, random points inside it, and
// random points over a wider range. Every result must lie within 1 ulp.
// The worst error per function and range is printed, so a run documents
// the accuracy actually reached.
#include "math/PortableMath.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstring>

#include "tests/dsp/DspTestUtil.h"

namespace lumeta {

namespace {

// Position of a double on the line of all doubles, so that the difference
// of two positions counts the doubles between them.
std::int64_t OrderedBits(double v) {
  const std::uint64_t b = BitsOf(v);
  const std::int64_t magnitude = static_cast<std::int64_t>(b & 0x7FFFFFFFFFFFFFFFull);
  return (b >> 63) ? -magnitude : magnitude;
}

std::int64_t UlpDistance(double a, double b) {
  if (a == b) return 0;  // also +0 against -0
  const std::int64_t d = OrderedBits(a) - OrderedBits(b);
  return d < 0 ? -d : d;
}

enum class Fn { Sin, Cos, SinCosSin, SinCosCos, Exp2, Log2, Log10, Pow };

double Ours(Fn fn, double x, double y) {
  switch (fn) {
    case Fn::Sin: return PortableMath::Sin(x);
    case Fn::Cos: return PortableMath::Cos(x);
    case Fn::SinCosSin: return PortableMath::SinCos(x).sin;
    case Fn::SinCosCos: return PortableMath::SinCos(x).cos;
    case Fn::Exp2: return PortableMath::Exp2(x);
    case Fn::Log2: return PortableMath::Log2(x);
    case Fn::Log10: return PortableMath::Log10(x);
    case Fn::Pow: return PortableMath::Pow(x, y);
  }
  return 0.0;
}

class Oracle {
 public:
  Oracle() {
    mpfr_init2(in_, 53);
    mpfr_init2(exponent_, 53);
    mpfr_init2(out_, 53);
  }
  ~Oracle() {
    mpfr_clear(in_);
    mpfr_clear(exponent_);
    mpfr_clear(out_);
    mpfr_free_cache();
  }
  Oracle(const Oracle&) = delete;
  Oracle& operator=(const Oracle&) = delete;

  // The correctly rounded double: MPFR rounds its exact result once, into
  // a 53-bit variable.
  double Exact(Fn fn, double x, double y) {
    mpfr_set_d(in_, x, MPFR_RNDN);
    switch (fn) {
      case Fn::Sin:
      case Fn::SinCosSin: mpfr_sin(out_, in_, MPFR_RNDN); break;
      case Fn::Cos:
      case Fn::SinCosCos: mpfr_cos(out_, in_, MPFR_RNDN); break;
      case Fn::Exp2: mpfr_exp2(out_, in_, MPFR_RNDN); break;
      case Fn::Log2: mpfr_log2(out_, in_, MPFR_RNDN); break;
      case Fn::Log10: mpfr_log10(out_, in_, MPFR_RNDN); break;
      case Fn::Pow:
        mpfr_set_d(exponent_, y, MPFR_RNDN);
        mpfr_pow(out_, in_, exponent_, MPFR_RNDN);
        break;
    }
    return mpfr_get_d(out_, MPFR_RNDN);
  }

 private:
  mpfr_t in_, exponent_, out_;
};

struct RangeCase {
  const char* name;
  Fn fn;
  double y;  // exponent for Pow
  double lo, hi;
  bool logarithmic;  // random points spread evenly over the exponents
};

// The ranges in use: the engine's omega = pi d with d in 0.0015..0.982
// and the Mix angle (1 - Mix) x 1.5708 lie inside 0..pi; the Freq mapping
// takes 2 to 0..9.42849; the Freq and indicator exponents 1.06 and 0.96 and
// the Spread polynomial's 2, 3 and 4 raise 0..1; the indicator takes log10
// of frequencies up to half of the highest sample rates.
const RangeCase kCases[] = {
    {"sin 0..pi", Fn::Sin, 0, 0.0, 3.1415926535897931, false},
    {"cos 0..pi", Fn::Cos, 0, 0.0, 3.1415926535897931, false},
    {"sincos.sin 0..pi", Fn::SinCosSin, 0, 0.0, 3.1415926535897931, false},
    {"sincos.cos 0..pi", Fn::SinCosCos, 0, 0.0, 3.1415926535897931, false},
    {"sin -1e4..1e4", Fn::Sin, 0, -1e4, 1e4, false},
    {"cos -1e4..1e4", Fn::Cos, 0, -1e4, 1e4, false},
    {"sin tiny", Fn::Sin, 0, 1e-300, 1e-3, true},
    {"cos tiny", Fn::Cos, 0, 1e-300, 1e-3, true},
    {"exp2 0..9.43", Fn::Exp2, 0, 0.0, 9.42849, false},
    {"exp2 -1022..1023", Fn::Exp2, 0, -1022.0, 1023.0, false},
    {"pow(x,1.06) 0..1", Fn::Pow, 1.06, 0.0, 1.0, false},
    {"pow(x,0.96) 0..1", Fn::Pow, 0.96, 1e-12, 1.0, false},
    {"pow(x,3) 0..1", Fn::Pow, 3.0, 0.0, 1.0, false},
    {"pow(x,4) 0..1", Fn::Pow, 4.0, 0.0, 1.0, false},
    {"pow(x,1.06) 1e-250..1", Fn::Pow, 1.06, 1e-250, 1.0, true},
    {"pow(x,0.96) 1e-250..1", Fn::Pow, 0.96, 1e-250, 1.0, true},
    {"pow(x,-2.5) 1e-100..1e100", Fn::Pow, -2.5, 1e-100, 1e100, true},
    {"log10 16..2e5", Fn::Log10, 0, 16.0, 2e5, false},
    {"log2 16..2e5", Fn::Log2, 0, 16.0, 2e5, false},
    {"log10 all normals", Fn::Log10, 0, 2.3e-308, 1.7e308, true},
    {"log2 all normals", Fn::Log2, 0, 2.3e-308, 1.7e308, true},
    {"log10 near 1", Fn::Log10, 0, 0.75, 1.5, false},
    {"log2 near 1", Fn::Log2, 0, 0.75, 1.5, false},
};

constexpr int kSweepPoints = 1 << 17;
constexpr int kRandomPoints = 1 << 15;

double LogUniform(TestNoise& noise, double lo, double hi) {
  // Exponent and mantissa drawn separately, so that every binade between
  // lo and hi gets its share; PortableMath::Pow is the tested function, so
  // the mapping uses only exact steps.
  const double loExp = static_cast<double>(static_cast<int>((BitsOf(lo) >> 52) & 0x7FF));
  const double hiExp = static_cast<double>(static_cast<int>((BitsOf(hi) >> 52) & 0x7FF));
  for (;;) {
    const std::uint64_t e = static_cast<std::uint64_t>(loExp + noise.Unit() * (hiExp - loExp + 1.0));
    const std::uint64_t bits = (e << 52) | (noise.Bits() & 0x000FFFFFFFFFFFFFull);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (v >= lo && v <= hi) return v;
  }
}

TEST(PortableMathAccuracy, WithinOneUlpOfTheCorrectlyRoundedResult) {
  Oracle oracle;
  for (const RangeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TestNoise noise(BitsOf(c.lo) ^ BitsOf(c.hi) ^ static_cast<std::uint64_t>(c.fn));
    std::int64_t worst = 0;
    double worstAt = c.lo;
    auto check = [&](double x) {
      const double ours = Ours(c.fn, x, c.y);
      const double exact = oracle.Exact(c.fn, x, c.y);
      const std::int64_t d = UlpDistance(ours, exact);
      if (d > worst) {
        worst = d;
        worstAt = x;
      }
    };
    for (int i = 0; i <= kSweepPoints; ++i) {
      const double t = static_cast<double>(i) / kSweepPoints;
      check(c.logarithmic ? LogUniform(noise, c.lo, c.hi) : c.lo + (c.hi - c.lo) * t);
    }
    for (int i = 0; i < kRandomPoints; ++i) {
      check(c.logarithmic ? LogUniform(noise, c.lo, c.hi) : c.lo + (c.hi - c.lo) * noise.Unit());
    }
    std::printf("worst error %-28s %lld ulp (at %.17g)\n", c.name, static_cast<long long>(worst), worstAt);
    EXPECT_LE(worst, 1) << "at x = " << worstAt;
  }
}

// Arguments next to the multiples of pi / 2, where the reduction loses the
// most bits to cancellation, and the powers of two and ten, where the
// logarithms and exp2 have exact answers.
TEST(PortableMathAccuracy, HardArgumentsWithinOneUlp) {
  Oracle oracle;
  const double kHalfPi = 1.5707963267948966;
  for (int k = -64; k <= 64; ++k) {
    double x = k * kHalfPi;
    for (int step = 0; step < 8; ++step) {
      SCOPED_TRACE(x);
      EXPECT_LE(UlpDistance(PortableMath::Sin(x), oracle.Exact(Fn::Sin, x, 0)), 1);
      EXPECT_LE(UlpDistance(PortableMath::Cos(x), oracle.Exact(Fn::Cos, x, 0)), 1);
      x = std::nextafter(x, 1e9);
    }
  }
  double power = 1.0;
  for (int k = 0; k <= 22; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(PortableMath::Log10(power), static_cast<double>(k));
    EXPECT_EQ(PortableMath::Log2(PortableMath::Exp2(k)), static_cast<double>(k));
    EXPECT_EQ(PortableMath::Exp2(-k), 1.0 / static_cast<double>(std::uint64_t{1} << k));
    power *= 10.0;
  }
}

}  // namespace

}  // namespace lumeta

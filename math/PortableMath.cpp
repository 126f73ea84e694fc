#include "math/PortableMath.h"

#include <cstdint>
#include <cstring>

namespace lumeta {

// Everything below relies on round-to-nearest double arithmetic without
// contraction (the build passes -ffp-contract=off) and on the exact
// error-free transformations that it allows (Knuth's TwoSum, Dekker's
// splitting and product).

using namespace PortableMathDetail;

namespace {

std::uint64_t Bits(double x) noexcept {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

double FromBits(std::uint64_t b) noexcept {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// Biased exponent field (0 for zero and subnormals, 2047 for inf and NaN).
int ExponentField(double x) noexcept { return static_cast<int>((Bits(x) >> 52) & 0x7FF); }

bool IsFinite(double x) noexcept { return ExponentField(x) != 0x7FF; }

// 2^k for -1022 <= k <= 1023.
double PowerOfTwo(int k) noexcept { return FromBits(static_cast<std::uint64_t>(k + 1023) << 52); }

// Nearest integer (ties to even) for |x| < 2^51, in the current rounding
// mode, which the engine never changes.
double RoundToInteger(double x) noexcept {
  constexpr double kShifter = 0x1.8p52;
  return (x + kShifter) - kShifter;
}

// A value as an unevaluated sum hi + lo with |lo| <= ulp(hi) / 2.
struct DoubleDouble {
  double hi;
  double lo;
};

// a + b exactly, any magnitudes.
DoubleDouble TwoSum(double a, double b) noexcept {
  const double s = a + b;
  const double bb = s - a;
  return DoubleDouble{s, (a - (s - bb)) + (b - bb)};
}

// a + b exactly when |a| >= |b| or a is 0.
DoubleDouble FastTwoSum(double a, double b) noexcept {
  const double s = a + b;
  return DoubleDouble{s, b - (s - a)};
}

// a = hi + lo with 26-bit halves (|a| < 2^995).
DoubleDouble Split(double a) noexcept {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return DoubleDouble{hi, a - hi};
}

// a x b exactly (no overflow, no underflow in the pieces).
DoubleDouble TwoProduct(double a, double b) noexcept {
  const double p = a * b;
  const DoubleDouble sa = Split(a);
  const DoubleDouble sb = Split(b);
  const double err = ((sa.hi * sb.hi - p) + sa.hi * sb.lo + sa.lo * sb.hi) + sa.lo * sb.lo;
  return DoubleDouble{p, err};
}

// (hi + lo) x (chi + clo), keeping about 100 bits.
DoubleDouble Multiply(DoubleDouble a, DoubleDouble c) noexcept {
  const DoubleDouble p = TwoProduct(a.hi, c.hi);
  return FastTwoSum(p.hi, p.lo + (a.hi * c.lo + a.lo * c.hi));
}

constexpr double kTwoPi = 0x1.921fb54442d18p+2;

// x - n pi / 2 as hi + lo with |hi| <= pi / 4 (a little more at ties),
// n mod 4 in quadrant.
struct Reduced {
  double hi;
  double lo;
  int quadrant;
};

Reduced ReduceQuarterPi(double x) noexcept {
  const double fn = RoundToInteger(x * kInvPio2);
  const int n = static_cast<int>(fn);
  const int xExponent = ExponentField(x);
  double r = x - fn * kPio2Part1;  // exact: fn x part has at most 53 bits
  double w = fn * kPio2Tail1;
  double y0 = r - w;
  // Where x lies close to a multiple of pi / 2 the first difference cancels
  // many bits; the next pieces of pi / 2 restore them (fdlibm's scheme).
  if (xExponent - ExponentField(y0) > 16) {
    const double t = r;
    w = fn * kPio2Part2;
    r = t - w;
    w = fn * kPio2Tail2 - ((t - r) - w);
    y0 = r - w;
    if (xExponent - ExponentField(y0) > 49) {
      const double t2 = r;
      w = fn * kPio2Part3;
      r = t2 - w;
      w = fn * kPio2Tail3 - ((t2 - r) - w);
      y0 = r - w;
    }
  }
  return Reduced{y0, (r - y0) - w, n & 3};
}

Reduced Reduce(double x) noexcept {
  if (x > kReductionLimit || x < -kReductionLimit) {
    // The remainder modulo the double nearest 2 pi, computed exactly as
    // fmod does (each subtraction of a power-of-two multiple within a
    // factor of two is exact) and halving |m| at every step, so it ends
    // after at most about a thousand steps. See the header about the
    // accuracy out here.
    double m = x;
    while (m > kReductionLimit || m < -kReductionLimit) {
      const int e = ExponentField(m) - ExponentField(kTwoPi);
      double step = kTwoPi * PowerOfTwo(e > 1023 ? 1023 : e);
      if (step > (m < 0 ? -m : m)) step *= 0.5;
      m = m < 0 ? m + step : m - step;
    }
    return ReduceQuarterPi(m);
  }
  return ReduceQuarterPi(x);
}

// sin(x + y) for |x| <= pi / 4, y a tail below ulp(x): fdlibm __kernel_sin.
double KernelSin(double x, double y) noexcept {
  constexpr double S1 = -0x1.5555555555549p-3;
  constexpr double S2 = 0x1.111111110f8a6p-7;
  constexpr double S3 = -0x1.a01a019c161d5p-13;
  constexpr double S4 = 0x1.71de357b1fe7dp-19;
  constexpr double S5 = -0x1.ae5e68a2b9cebp-26;
  constexpr double S6 = 0x1.5d93a5acfd57cp-33;
  const double z = x * x;
  const double v = z * x;
  const double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
  return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos(x + y) for |x| <= pi / 4: fdlibm __kernel_cos (the later form that
// keeps 1 - x^2 / 2 in extra precision).
double KernelCos(double x, double y) noexcept {
  constexpr double C1 = 0x1.555555555554cp-5;
  constexpr double C2 = -0x1.6c16c16c15177p-10;
  constexpr double C3 = 0x1.a01a019cb159p-16;
  constexpr double C4 = -0x1.27e4f809c52adp-22;
  constexpr double C5 = 0x1.1ee9ebdb4b1c4p-29;
  constexpr double C6 = -0x1.8fae9be8838d4p-37;
  const double z = x * x;
  const double w = z * z;
  const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
  const double hz = 0.5 * z;
  const double h = 1.0 - hz;
  return h + (((1.0 - h) - hz) + (z * r - x * y));
}

// ln 2 in 32-bit and 53-bit pieces; k x kLn2Part is exact for |k| < 2^20.
constexpr double kLn2Part = 0x1.62e42feep-1;
constexpr double kLn2PartTail = 0x1.a39ef35793c76p-33;
constexpr DoubleDouble kLn2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
constexpr DoubleDouble kInvLn2 = {0x1.71547652b82fep+0, 0x1.777d0ffda0d24p-56};
constexpr DoubleDouble kInvLn10 = {0x1.bcb7b1526e50ep-2, 0x1.95355baaafad3p-57};

// 2^k x e^(hi - lo) for |hi - lo| <= 0.35 (a little more is harmless) and
// |lo| small against hi: fdlibm's exp after its own reduction, with the
// scaling done in two steps so that results near overflow and in the
// subnormal range come out right.
double ExpKernel(double hi, double lo, int k) noexcept {
  constexpr double P1 = 0x1.555555555553ep-3;
  constexpr double P2 = -0x1.6c16c16bebd93p-9;
  constexpr double P3 = 0x1.1566aaf25de2cp-14;
  constexpr double P4 = -0x1.bbd41c5d26bf1p-20;
  constexpr double P5 = 0x1.6376972bea4dp-25;
  const double x = hi - lo;
  const double t = x * x;
  const double c = x - t * (P1 + t * (P2 + t * (P3 + t * (P4 + t * P5))));
  const double y = 1.0 - ((lo - (x * c) / (2.0 - c)) - hi);
  if (k >= -1021 && k <= 1023) return y * PowerOfTwo(k);
  if (k > 1023) return y * PowerOfTwo(1023) * PowerOfTwo(k - 1023);
  // The first factor keeps y normal, the second rounds once.
  return y * PowerOfTwo(k + 1000) * PowerOfTwo(-1000);
}

// ln x as a double-double for finite x > 0.
DoubleDouble LogDouble(double x) noexcept {
  int e = 0;
  if (ExponentField(x) == 0) {  // subnormal: make it normal first
    x *= 0x1p54;
    e = -54;
  }
  const std::uint64_t b = Bits(x);
  e += static_cast<int>((b >> 52) & 0x7FF) - 1023;
  double m = FromBits((b & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);  // [1, 2)
  if (m > 0x1.6a09e667f3bcdp+0) {  // sqrt 2: keep m in [sqrt 1/2, sqrt 2]
    m *= 0.5;
    e += 1;
  }
  // ln m = 2 atanh s with s = (m - 1) / (m + 1), |s| <= 0.1716.
  const double f = m - 1.0;  // exact (Sterbenz)
  const DoubleDouble d = TwoSum(m, 1.0);
  const double s = f / d.hi;
  const DoubleDouble sd = TwoProduct(s, d.hi);
  const double sLo = (((f - sd.hi) - sd.lo) - s * d.lo) / d.hi;
  const double z = s * s;
  // atanh s / s - 1 = z / 3 + z^2 / 5 + ...; the terms up to z^11 / 23
  // bring the truncation below 2^-64 relative to ln m.
  const double r =
      1.0 / 3 +
      z * (1.0 / 5 +
           z * (1.0 / 7 +
                z * (1.0 / 9 +
                     z * (1.0 / 11 +
                          z * (1.0 / 13 +
                               z * (1.0 / 15 + z * (1.0 / 17 + z * (1.0 / 19 + z * (1.0 / 21 + z * (1.0 / 23))))))))));
  const double tail = 2.0 * sLo * (1.0 + z) + 2.0 * s * z * r;
  const DoubleDouble lnM = FastTwoSum(2.0 * s, tail);
  // e ln 2 + ln m
  const DoubleDouble el = TwoProduct(static_cast<double>(e), kLn2.hi);
  const DoubleDouble sum = TwoSum(el.hi, lnM.hi);
  const double low = sum.lo + ((el.lo + static_cast<double>(e) * kLn2.lo) + lnM.lo);
  return FastTwoSum(sum.hi, low);
}

// Shared special cases of the logarithms; true when *out holds the answer.
bool LogSpecial(double x, double* out) noexcept {
  if (x != x || !IsFinite(x)) {
    *out = x < 0.0 ? FromBits(0x7FF8000000000000ull) : x;  // NaN stays, +inf stays, -inf is NaN
  } else if (x < 0.0) {
    *out = FromBits(0x7FF8000000000000ull);
  } else if (x == 0.0) {
    *out = -FromBits(0x7FF0000000000000ull);
  } else {
    return false;
  }
  return true;
}

double Infinity() noexcept { return FromBits(0x7FF0000000000000ull); }
double QuietNaN() noexcept { return FromBits(0x7FF8000000000000ull); }

// 0 for a non-integer, 1 for an odd and 2 for an even integer (y != 0).
int IntegerKind(double y) noexcept {
  if (!IsFinite(y)) return 0;
  const int e = ExponentField(y) - 1023;  // |y| = 1.f x 2^e
  if (e < 0) return 0;
  if (e > 52) return 2;
  const std::uint64_t mantissa = (Bits(y) & 0x000FFFFFFFFFFFFFull) | 0x0010000000000000ull;
  const int fractionBits = 52 - e;
  if (fractionBits > 0 && (mantissa & ((std::uint64_t{1} << fractionBits) - 1)) != 0) return 0;
  return ((mantissa >> fractionBits) & 1) ? 1 : 2;
}

}  // namespace

double PortableMath::Sin(double x) noexcept {
  if (!IsFinite(x)) return x - x;
  const Reduced r = Reduce(x);
  switch (r.quadrant) {
    case 0: return KernelSin(r.hi, r.lo);
    case 1: return KernelCos(r.hi, r.lo);
    case 2: return -KernelSin(r.hi, r.lo);
    default: return -KernelCos(r.hi, r.lo);
  }
}

double PortableMath::Cos(double x) noexcept {
  if (!IsFinite(x)) return x - x;
  const Reduced r = Reduce(x);
  switch (r.quadrant) {
    case 0: return KernelCos(r.hi, r.lo);
    case 1: return -KernelSin(r.hi, r.lo);
    case 2: return -KernelCos(r.hi, r.lo);
    default: return KernelSin(r.hi, r.lo);
  }
}

SinCosPair PortableMath::SinCos(double x) noexcept {
  if (!IsFinite(x)) return SinCosPair{x - x, x - x};
  const Reduced r = Reduce(x);
  const double s = KernelSin(r.hi, r.lo);
  const double c = KernelCos(r.hi, r.lo);
  switch (r.quadrant) {
    case 0: return SinCosPair{s, c};
    case 1: return SinCosPair{c, -s};
    case 2: return SinCosPair{-s, -c};
    default: return SinCosPair{-c, s};
  }
}

double PortableMath::Exp2(double y) noexcept {
  if (y != y) return y;
  if (y >= 1024.0) return Infinity();
  if (y < -1076.0) return 0.0;
  const double k = RoundToInteger(y);
  const double r = y - k;  // exact, |r| <= 1/2
  // r ln 2 as p + q, to about 2^-106.
  const DoubleDouble p = TwoProduct(r, kLn2.hi);
  const DoubleDouble t = FastTwoSum(p.hi, p.lo + r * kLn2.lo);
  return ExpKernel(t.hi, -t.lo, static_cast<int>(k));
}

double PortableMath::Pow(double x, double y) noexcept {
  if (y == 0.0 || x == 1.0) return 1.0;
  if (y == 1.0) return x;
  if (x != x || y != y) return x + y;
  if (y == 2.0) return x * x;
  if (x == 0.0) {
    // -0 keeps its sign for odd integer exponents (C99 Annex F).
    const double sign = ((Bits(x) >> 63) != 0 && IntegerKind(y) == 1) ? -1.0 : 1.0;
    return y > 0.0 ? sign * 0.0 : sign * Infinity();
  }
  double sign = 1.0;
  if (x < 0.0) {
    const int kind = IntegerKind(y);
    if (kind == 0) return QuietNaN();
    if (kind == 1) sign = -1.0;
    x = -x;
  }
  if (!IsFinite(y)) {
    if (x == 1.0) return 1.0;
    return (x < 1.0) == (y > 0.0) ? 0.0 : Infinity();
  }
  if (!IsFinite(x)) return y > 0.0 ? sign * Infinity() : sign * 0.0;
  // e^(y ln x), the product carried in double-double.
  const DoubleDouble lnX = LogDouble(x);
  const DoubleDouble p = TwoProduct(y, lnX.hi);
  const DoubleDouble w = FastTwoSum(p.hi, p.lo + y * lnX.lo);
  if (w.hi > 710.0) return sign * Infinity();
  if (w.hi < -746.0) return sign * 0.0;
  const double k = RoundToInteger(w.hi * kInvLn2.hi);
  // (w - k ln 2) as hi - lo, fdlibm's form.
  const double hi = w.hi - k * kLn2Part;  // exact
  const double lo = k * kLn2PartTail - w.lo;
  return sign * ExpKernel(hi, lo, static_cast<int>(k));
}

double PortableMath::Log2(double x) noexcept {
  double special;
  if (LogSpecial(x, &special)) return special;
  const DoubleDouble r = Multiply(LogDouble(x), kInvLn2);
  return r.hi + r.lo;
}

double PortableMath::Log10(double x) noexcept {
  double special;
  if (LogSpecial(x, &special)) return special;
  const DoubleDouble r = Multiply(LogDouble(x), kInvLn10);
  return r.hi + r.lo;
}

}  // namespace lumeta

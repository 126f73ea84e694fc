#pragma once

// Sine, cosine, power and logarithms built from IEEE double additions,
// multiplications, divisions and square roots alone, with no fused
// multiply-add and no table that depends on the machine. Every target and
// every CPU therefore computes the same bits, where the C libraries pick
// CPU-specific variants at run time and differ among themselves in the last
// place. The engine and the product call these instead of <cmath>.
//
// Accuracy: within 1 ulp of the correctly rounded result (checked against
// MPFR in tests/dsp/PortableMathTest.cpp) for
//   Sin, Cos, SinCos  |x| < 1.6e6 (callers use 0..pi);
//   Exp2              every finite argument;
//   Pow               x >= 0 with finite, normal results (callers raise
//                     0..1 to 0.96, 1.06, 2, 3 and 4);
//   Log2, Log10       every positive finite argument.
// Beyond |x| = 1.6e6 the sine and cosine are reduced modulo the double
// nearest 2 pi: still deterministic and within [-1, 1], but no longer
// close to the true value; no caller comes near that.
//
// The kernels follow the classic Cody-Waite argument reduction and the
// minimax polynomials of Sun's freely distributable fdlibm (sin, cos and exp
// on their reduced ranges); the logarithm is 2 atanh((m - 1) / (m + 1))
// carried in double-double precision so that pow keeps its accuracy.
// Special values follow C99 Annex F for the cases listed at each function.

struct SinCosPair {
  double sin;
  double cos;
};

class PortableMath {
 public:
  // NaN for a NaN or infinite argument.
  static double Sin(double x) noexcept;
  static double Cos(double x) noexcept;
  // Both with one shared argument reduction.
  static SinCosPair SinCos(double x) noexcept;
  // 2^y; +inf above 1024, 0 below -1075, NaN for NaN.
  static double Exp2(double y) noexcept;
  // x^y. Exact for y = 0 (1), y = 1 (x) and y = 2 (x x, correctly rounded);
  // pow(1, y) = 1; x = 0 gives 0 for y > 0 and +inf for y < 0 (signed for odd
  // integer y); negative x gives NaN unless y is an integer; NaN otherwise
  // propagates.
  static double Pow(double x, double y) noexcept;
  // NaN below 0, -inf at 0, +inf at +inf. Exact at powers of two (Log2)
  // and of ten up to 10^22 (Log10).
  static double Log2(double x) noexcept;
  static double Log10(double x) noexcept;
};

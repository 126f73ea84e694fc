#pragma once

// Sine, cosine, power and logarithms built from IEEE double additions,
// multiplications, divisions and square roots alone, with no fused
// multiply-add and no table that depends on the machine. Every target and
// every CPU therefore computes the same bits, where the C libraries pick
// CPU-specific variants at run time and differ among themselves in the last
// place. The engine and the product call these instead of <cmath>.
//
// Accuracy: within 1 ulp of the correctly rounded result (checked against
// MPFR in tests/math/PortableMathAccuracyTest.cpp) for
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

#include "math/Sse2.h"

namespace lumeta {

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
  // SinCos of two arguments at once, each result bit for bit that of
  // SinCos. Inline, so that the engine's frame loop can interleave it with
  // the recursion without a call (which would send the running value
  // through memory); with SSE2 both lanes share one register throughout.
  static inline void SinCos2(double x0, double x1, SinCosPair& r0, SinCosPair& r1) noexcept;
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

// Constants shared by the scalar and the packed reduction.
namespace PortableMathDetail {
// pi / 2 in three 33-bit pieces and their tails: k x piece is exact for
// |k| < 2^20. kInvPio2 = 2 / pi rounded.
constexpr double kInvPio2 = 0x1.45f306dc9c883p-1;
constexpr double kPio2Part1 = 0x1.921fb544p+0;
constexpr double kPio2Tail1 = 0x1.0b4611a626331p-34;
constexpr double kPio2Part2 = 0x1.0b4611a6p-34;
constexpr double kPio2Tail2 = 0x1.3198a2e037073p-69;
constexpr double kPio2Part3 = 0x1.3198a2ep-69;
constexpr double kPio2Tail3 = 0x1.b839a252049c1p-104;
// 2^20 x pi / 2: below it the reduction is exact to about 2^-100.
constexpr double kReductionLimit = 1647099.3291652855;
}  // namespace PortableMathDetail

#if LUMETA_SSE2

namespace PortableMathDetail {

// The steps of ReduceQuarterPi, KernelSin and KernelCos on two lanes, in the
// same order; a lane's extra reduction steps are taken exactly when the
// scalar code would take them, by selecting per lane.

inline __m128d Select(__m128d mask, __m128d yes, __m128d no) noexcept {
  return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
}

// Per lane: all ones where exponent field of x minus that of y exceeds
// limit.
inline __m128d ExponentGapAbove(__m128d x, __m128d y, int limit) noexcept {
  const __m128i field = _mm_set_epi32(0, 0x7FF, 0, 0x7FF);
  const __m128i ex = _mm_and_si128(_mm_srli_epi64(_mm_castpd_si128(x), 52), field);
  const __m128i ey = _mm_and_si128(_mm_srli_epi64(_mm_castpd_si128(y), 52), field);
  const __m128i gap = _mm_cmpgt_epi32(_mm_sub_epi32(ex, ey), _mm_set1_epi32(limit));
  return _mm_castsi128_pd(_mm_shuffle_epi32(gap, _MM_SHUFFLE(2, 2, 0, 0)));
}

// One refinement step of the reduction with the next piece of pi / 2.
inline void RefineReduction(__m128d fn, __m128d part, __m128d tail, __m128d& r, __m128d& w, __m128d& y0) noexcept {
  const __m128d t = r;
  const __m128d wp = _mm_mul_pd(fn, part);
  const __m128d rn = _mm_sub_pd(t, wp);
  w = _mm_sub_pd(_mm_mul_pd(fn, tail), _mm_sub_pd(_mm_sub_pd(t, rn), wp));
  r = rn;
  y0 = _mm_sub_pd(rn, w);
}

inline __m128d KernelSin2(__m128d x, __m128d y) noexcept {
  const __m128d z = _mm_mul_pd(x, x);
  const __m128d v = _mm_mul_pd(z, x);
  __m128d r = _mm_add_pd(_mm_set1_pd(-0x1.ae5e68a2b9cebp-26), _mm_mul_pd(z, _mm_set1_pd(0x1.5d93a5acfd57cp-33)));
  r = _mm_add_pd(_mm_set1_pd(0x1.71de357b1fe7dp-19), _mm_mul_pd(z, r));
  r = _mm_add_pd(_mm_set1_pd(-0x1.a01a019c161d5p-13), _mm_mul_pd(z, r));
  r = _mm_add_pd(_mm_set1_pd(0x1.111111110f8a6p-7), _mm_mul_pd(z, r));
  const __m128d inner = _mm_sub_pd(_mm_mul_pd(_mm_set1_pd(0.5), y), _mm_mul_pd(v, r));
  const __m128d outer = _mm_sub_pd(_mm_sub_pd(_mm_mul_pd(z, inner), y),
                                   _mm_mul_pd(v, _mm_set1_pd(-0x1.5555555555549p-3)));
  return _mm_sub_pd(x, outer);
}

inline __m128d KernelCos2(__m128d x, __m128d y) noexcept {
  const __m128d z = _mm_mul_pd(x, x);
  const __m128d w = _mm_mul_pd(z, z);
  const __m128d low = _mm_mul_pd(
      z, _mm_add_pd(_mm_set1_pd(0x1.555555555554cp-5),
                    _mm_mul_pd(z, _mm_add_pd(_mm_set1_pd(-0x1.6c16c16c15177p-10),
                                             _mm_mul_pd(z, _mm_set1_pd(0x1.a01a019cb159p-16))))));
  const __m128d high = _mm_mul_pd(
      _mm_mul_pd(w, w), _mm_add_pd(_mm_set1_pd(-0x1.27e4f809c52adp-22),
                                   _mm_mul_pd(z, _mm_add_pd(_mm_set1_pd(0x1.1ee9ebdb4b1c4p-29),
                                                            _mm_mul_pd(z, _mm_set1_pd(-0x1.8fae9be8838d4p-37))))));
  const __m128d r = _mm_add_pd(low, high);
  const __m128d hz = _mm_mul_pd(_mm_set1_pd(0.5), z);
  const __m128d one = _mm_set1_pd(1.0);
  const __m128d h = _mm_sub_pd(one, hz);
  return _mm_add_pd(h, _mm_add_pd(_mm_sub_pd(_mm_sub_pd(one, h), hz),
                                  _mm_sub_pd(_mm_mul_pd(z, r), _mm_mul_pd(x, y))));
}

// SinCos2 in stages, which the engine spreads over several frames:
// Reduce2, then KernelSin2 and KernelCos2 on its hi and lo, then Quadrant2.
// Reduce2 takes finite arguments with |x| <= kReductionLimit.
struct Reduced2 {
  __m128d hi, lo, fn;
};

inline Reduced2 Reduce2(__m128d x) noexcept {
  const __m128d shifter = _mm_set1_pd(0x1.8p52);
  const __m128d fn = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(x, _mm_set1_pd(kInvPio2)), shifter), shifter);
  __m128d r = _mm_sub_pd(x, _mm_mul_pd(fn, _mm_set1_pd(kPio2Part1)));
  __m128d w = _mm_mul_pd(fn, _mm_set1_pd(kPio2Tail1));
  __m128d y0 = _mm_sub_pd(r, w);
  const __m128d second = ExponentGapAbove(x, y0, 16);
  if (_mm_movemask_pd(second) != 0) {
    __m128d r2 = r, w2 = w, y02 = y0;
    RefineReduction(fn, _mm_set1_pd(kPio2Part2), _mm_set1_pd(kPio2Tail2), r2, w2, y02);
    const __m128d third = _mm_and_pd(second, ExponentGapAbove(x, y02, 49));
    if (_mm_movemask_pd(third) != 0) {
      __m128d r3 = r2, w3 = w2, y03 = y02;
      RefineReduction(fn, _mm_set1_pd(kPio2Part3), _mm_set1_pd(kPio2Tail3), r3, w3, y03);
      r2 = Select(third, r3, r2);
      w2 = Select(third, w3, w2);
      y02 = Select(third, y03, y02);
    }
    r = Select(second, r2, r);
    w = Select(second, w2, w);
    y0 = Select(second, y02, y0);
  }
  return Reduced2{y0, _mm_sub_pd(_mm_sub_pd(r, y0), w), fn};
}

// Quadrant n mod 4 per lane: odd quadrants swap sine and cosine, the sine
// is negated in quadrants 2 and 3, the cosine in 1 and 2.
inline void Quadrant2(__m128d s, __m128d c, __m128d fn, __m128d& sinOut, __m128d& cosOut) noexcept {
  const __m128i n = _mm_cvttpd_epi32(fn);  // fn is integral: exact
  const __m128i q = _mm_shuffle_epi32(n, _MM_SHUFFLE(1, 1, 0, 0));
  const __m128i zero = _mm_setzero_si128();
  const __m128d swap = _mm_castsi128_pd(_mm_cmpgt_epi32(_mm_and_si128(q, _mm_set1_epi32(1)), zero));
  const __m128d negSin = _mm_castsi128_pd(_mm_cmpgt_epi32(_mm_and_si128(q, _mm_set1_epi32(2)), zero));
  const __m128d negCos =
      _mm_castsi128_pd(_mm_cmpgt_epi32(_mm_and_si128(_mm_add_epi32(q, _mm_set1_epi32(1)), _mm_set1_epi32(2)), zero));
  const __m128d signBit = _mm_set1_pd(-0.0);
  sinOut = _mm_xor_pd(Select(swap, c, s), _mm_and_pd(negSin, signBit));
  cosOut = _mm_xor_pd(Select(swap, s, c), _mm_and_pd(negCos, signBit));
}

}  // namespace PortableMathDetail

inline void PortableMath::SinCos2(double x0, double x1, SinCosPair& r0, SinCosPair& r1) noexcept {
  const double a0 = x0 < 0 ? -x0 : x0;
  const double a1 = x1 < 0 ? -x1 : x1;
  using namespace PortableMathDetail;
  if (!(a0 <= kReductionLimit) || !(a1 <= kReductionLimit)) {
    // Non-finite or huge arguments are rare: the scalar path handles them.
    r0 = SinCos(x0);
    r1 = SinCos(x1);
    return;
  }
  const Reduced2 r = Reduce2(_mm_set_pd(x1, x0));
  __m128d sinOut, cosOut;
  Quadrant2(KernelSin2(r.hi, r.lo), KernelCos2(r.hi, r.lo), r.fn, sinOut, cosOut);
  double sines[2], cosines[2];
  _mm_storeu_pd(sines, sinOut);
  _mm_storeu_pd(cosines, cosOut);
  r0 = SinCosPair{sines[0], cosines[0]};
  r1 = SinCosPair{sines[1], cosines[1]};
}

#else

inline void PortableMath::SinCos2(double x0, double x1, SinCosPair& r0, SinCosPair& r1) noexcept {
  r0 = SinCos(x0);
  r1 = SinCos(x1);
}

#endif

}  // namespace lumeta

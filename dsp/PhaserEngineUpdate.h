#pragma once

// The pieces of a coefficient update and its commit, for the two sources of
// PhaserEngine only: the frame path (PhaserEngine.cpp) and the block kernel
// (PhaserEngineBlock.cpp) both compute them inside their frame loops, and
// each must be able to inline them there.
#include <cmath>

#include "dsp/PhaserEngine.h"
#include "math/PortableMath.h"
#include "math/Sse2.h"

// The frame loop's helpers are forced inline: a call there would send the
// recursion's running value through memory at any optimisation level.
#if defined(__GNUC__)
#define LUMETA_ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define LUMETA_ALWAYS_INLINE inline
#endif

namespace lumeta {

// Everything UpdateModulation computes after reloading its countdown (the
// three smoother steps, the rate lookup, the phase advance and wrap, the
// sweep multiplier and both channels' coefficients), computed in pieces
// without storing anything but staged_; the countdown reload and the stores
// are in CommitUpdate.
LUMETA_ALWAYS_INLINE void PhaserEngine::ComputePieceInline() noexcept {
  // The next update starts from the committed states; the one after it
  // from the next one's, exactly as if that had been committed.
  const bool ahead = stagedPieces_[front_] >= kPieces;
  const int slot = ahead ? front_ ^ 1 : front_;
  StagedUpdate& u = staged_[slot];
  const StagedUpdate& from = staged_[front_];
  switch (stagedPieces_[slot]) {
    case 0: {
      u.rate = rateSmoother_.NextFrom(rateTarget_, ahead ? from.rate : rateSmoother_.state);
      u.depth = depthSmoother_.NextFrom(depthTarget_, ahead ? from.depth : depthSmoother_.state);
      u.shaped = shapedSmoother_.NextFrom(shapedFrequency_, ahead ? from.shaped : shapedSmoother_.state);
      const double rateValue = kRateTable[TableIndex(u.rate * 127.0, kRateSize - 1)];
      const double span = (1.0 - u.shaped) * u.depth * 1359.0;
      double phase = (ahead ? from.phase : phase_) + 900.0 / sampleRate_ * rateValue;
      if (phase >= 1.0) phase -= 2.0;
      u.phase = phase;
      u.g = sweepTable_[TableIndex(std::fabs(phase) * span, kSweepSize - 1)];
      break;
    }
    case 1: {
      const double minF = chains_.MinFrequency();
      const double maxF = chains_.MaxFrequency();
      const double scale = chains_.RadiansScale();
      u.qLeft = qLeft_.NextFrom(qTarget_, ahead ? from.qLeft : qLeft_.state);
      u.frequencyLeft = frequencyLeft_.NextFrom(baseFrequencyLeft_, ahead ? from.frequencyLeft : frequencyLeft_.state);
      u.left.d = AllpassChain::ClampFrequency(u.frequencyLeft, u.g, minF, maxF);
      u.omegaLeft = AllpassChain::Omega(u.left.d, scale);
      u.qRight = qRight_.NextFrom(qTarget_, ahead ? from.qRight : qRight_.state);
      u.frequencyRight =
          frequencyRight_.NextFrom(baseFrequencyRight_, ahead ? from.frequencyRight : frequencyRight_.state);
      u.right.d = AllpassChain::ClampFrequency(u.frequencyRight, u.g, minF, maxF);
      u.omegaRight = AllpassChain::Omega(u.right.d, scale);
      break;
    }
#if LUMETA_SSE2
    // PortableMath::SinCos2 in its stages, one per frame. omega lies in
    // 0..pi (d is clamped), so the general argument check is not needed.
    case 2: {
      const PortableMathDetail::Reduced2 r = PortableMathDetail::Reduce2(_mm_set_pd(u.omegaRight, u.omegaLeft));
      _mm_store_pd(u.reducedHi, r.hi);
      _mm_store_pd(u.reducedLo, r.lo);
      _mm_store_pd(u.quadrant, r.fn);
      break;
    }
    case 3:
      _mm_store_pd(u.kernelSin, PortableMathDetail::KernelSin2(_mm_load_pd(u.reducedHi), _mm_load_pd(u.reducedLo)));
      break;
    case 4:
      _mm_store_pd(u.kernelCos, PortableMathDetail::KernelCos2(_mm_load_pd(u.reducedHi), _mm_load_pd(u.reducedLo)));
      break;
#else
    case 2:
      PortableMath::SinCos2(u.omegaLeft, u.omegaRight, u.sinCosLeft, u.sinCosRight);
      break;
    case 3:
    case 4:
      break;
#endif
    default: {
#if LUMETA_SSE2
      __m128d sines, cosines;
      PortableMathDetail::Quadrant2(_mm_load_pd(u.kernelSin), _mm_load_pd(u.kernelCos), _mm_load_pd(u.quadrant),
                                    sines, cosines);
      // AllpassChain::FromSinCos on both channels in one register.
      const __m128d one = _mm_set1_pd(1.0);
      const __m128d two = _mm_set1_pd(2.0);
      const __m128d alpha = _mm_div_pd(sines, _mm_mul_pd(two, _mm_set_pd(u.qRight, u.qLeft)));
      const __m128d denominator = _mm_add_pd(one, alpha);
      double coefA[2], coefB[2];
      _mm_storeu_pd(coefA, _mm_div_pd(_mm_sub_pd(one, alpha), denominator));
      _mm_storeu_pd(coefB,
                    _mm_div_pd(_mm_mul_pd(two, cosines), denominator));
      u.left.a = coefA[0];
      u.left.b = coefB[0];
      u.right.a = coefA[1];
      u.right.b = coefB[1];
#else
      u.left = AllpassChain::FromSinCos(u.left.d, u.sinCosLeft.sin, u.sinCosLeft.cos, u.qLeft);
      u.right = AllpassChain::FromSinCos(u.right.d, u.sinCosRight.sin, u.sinCosRight.cos, u.qRight);
#endif
      break;
    }
  }
  ++stagedPieces_[slot];
}

// CommitUpdate without the chains' part.
LUMETA_ALWAYS_INLINE void PhaserEngine::CommitModulation() noexcept {
  const StagedUpdate& u = staged_[front_];
  updateCountdown_ = updateReload_;
  rateSmoother_.state = u.rate;
  depthSmoother_.state = u.depth;
  shapedSmoother_.state = u.shaped;
  phase_ = u.phase;
  sweepMultiplier_ = u.g;
  qLeft_.state = u.qLeft;
  frequencyLeft_.state = u.frequencyLeft;
  qRight_.state = u.qRight;
  frequencyRight_.state = u.frequencyRight;
}

}  // namespace lumeta

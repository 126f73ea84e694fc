#pragma once

#include "dsp/AllpassChain.h"
#include "dsp/StereoFrame.h"
#include "math/Sse2.h"

// Two AllpassChains, left and right, kept side by side so that one
// SSE2 register carries both channels through each step. Every operation is
// the scalar chain's, lane by lane and in the same order (no fused or
// reordered arithmetic), so each result is bit-identical to two separate
// AllpassChain objects; tests/dsp/StereoAllpassChainTest.cpp proves it on a
// long random run. Without SSE2 the same steps run in scalar code.

namespace lumeta {

class StereoAllpassChain {
 public:
  static constexpr int kLeft = 0;
  static constexpr int kRight = 1;

  StereoAllpassChain() noexcept = default;

  // AllpassChain::Reset on both channels.
  void Reset(double sampleRate) noexcept;
  // AllpassChain::SetCoefficients on one channel (kLeft or kRight),
  // including the clearing of a non-finite memory.
  void SetCoefficients(int channel, double f, double q, double g) noexcept;
  // Stores precomputed coefficients (AllpassChain::Compute) for both
  // channels, each with the same clearing of a non-finite memory.
  void StoreCoefficients(const AllpassChain::Coefficients& left, const AllpassChain::Coefficients& right) noexcept;

  // AllpassChain::Process on both channels with the same stage index.
  StereoFrame Process(double left, double right, int stageIndex, double feedbackLeft,
                       double feedbackRight) noexcept {
    switch (stageIndex) {
      case 0: return Run<1>(left, right, feedbackLeft, feedbackRight);
      case 1: return Run<2>(left, right, feedbackLeft, feedbackRight);
      case 2: return Run<3>(left, right, feedbackLeft, feedbackRight);
      case 3: return Run<4>(left, right, feedbackLeft, feedbackRight);
      case 4: return Run<5>(left, right, feedbackLeft, feedbackRight);
      default: return Run<6>(left, right, feedbackLeft, feedbackRight);
    }
  }

  double SampleRate() const noexcept { return sampleRate_; }
  double MinFrequency() const noexcept { return minFrequency_; }
  double MaxFrequency() const noexcept { return maxFrequency_; }
  double RadiansScale() const noexcept { return radiansScale_; }
  double ClampedFrequency(int channel) const noexcept { return clampedFrequency_[channel]; }
  bool MemoryFinite(int channel) const noexcept;
  // The state of one channel as a scalar AllpassChain.
  AllpassChain Channel(int channel) const noexcept;

 private:
  friend class PhaserEngine;  // its block loop keeps this state in registers

  struct alignas(16) Lanes {
    double v[2];
  };
  struct alignas(16) Section {
    Lanes x1, x2, y1, y2;
  };

  void ClearChannel(int channel) noexcept;
  // Clears each channel whose memory holds a non-finite value.
  void ClearNonFinite() noexcept;
  // Bit c set when channel c's memory holds a non-finite value.
  int NonFiniteChannels() const noexcept;

  template <int N>
  StereoFrame Run(double left, double right, double feedbackLeft, double feedbackRight) noexcept {
#if LUMETA_SSE2
    const __m128d a = _mm_load_pd(coefA_.v);
    const __m128d b = _mm_load_pd(coefB_.v);
    __m128d u = _mm_add_pd(_mm_mul_pd(_mm_set_pd(feedbackRight, feedbackLeft), _mm_load_pd(lastOutput_.v)),
                           _mm_set_pd(right, left));
    for (int k = 0; k < N; ++k) {
      Section& s = sections_[k];
      const __m128d x1 = _mm_load_pd(s.x1.v);
      const __m128d y1 = _mm_load_pd(s.y1.v);
      const __m128d y = _mm_add_pd(
          _mm_add_pd(_mm_mul_pd(b, _mm_sub_pd(y1, x1)), _mm_mul_pd(a, _mm_sub_pd(u, _mm_load_pd(s.y2.v)))),
          _mm_load_pd(s.x2.v));
      _mm_store_pd(s.x2.v, x1);
      _mm_store_pd(s.x1.v, u);
      _mm_store_pd(s.y2.v, y1);
      _mm_store_pd(s.y1.v, y);
      u = y;
    }
    _mm_store_pd(lastOutput_.v, u);
#else
    const double fb[2] = {feedbackLeft, feedbackRight};
    const double in[2] = {left, right};
    for (int c = 0; c < 2; ++c) {
      const double a = coefA_.v[c];
      const double b = coefB_.v[c];
      double u = fb[c] * lastOutput_.v[c] + in[c];
      for (int k = 0; k < N; ++k) {
        Section& s = sections_[k];
        const double y = (b * (s.y1.v[c] - s.x1.v[c]) + a * (u - s.y2.v[c])) + s.x2.v[c];
        s.x2.v[c] = s.x1.v[c];
        s.x1.v[c] = u;
        s.y2.v[c] = s.y1.v[c];
        s.y1.v[c] = y;
        u = y;
      }
      lastOutput_.v[c] = u;
    }
#endif
    return StereoFrame{lastOutput_.v[0], lastOutput_.v[1]};
  }

  Lanes coefA_ = {};
  Lanes coefB_ = {};
  Lanes lastOutput_ = {};
  Section sections_[AllpassChain::kMaxSections] = {};
  double clampedFrequency_[2] = {0.0, 0.0};
  double sampleRate_ = 44100.0;
  double minFrequency_ = 0.0015;
  double maxFrequency_ = 0.982;
  double radiansScale_ = AllpassChain::kRadiansScale;
};

}  // namespace lumeta

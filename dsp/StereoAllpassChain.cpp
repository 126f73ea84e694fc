#include "dsp/StereoAllpassChain.h"

namespace lumeta {

void StereoAllpassChain::Reset(double sampleRate) noexcept {
  sampleRate_ = sampleRate;
  radiansScale_ = AllpassChain::kRadiansScale;  // omega = pi d at every rate
  coefA_ = Lanes{};
  coefB_ = Lanes{};
  lastOutput_ = Lanes{};
  for (Section& s : sections_) s = Section{};
}

int StereoAllpassChain::NonFiniteChannels() const noexcept {
  // x * 0 is 0 for every finite x and NaN for an infinity or a NaN.
#if LUMETA_SSE2
  const __m128d zero = _mm_setzero_pd();
  // First the plain sum of every memory: it is finite whenever all of them
  // are, unless it overflows, and only then the exact test below is needed.
  __m128d sum = _mm_load_pd(lastOutput_.v);
  for (const Section& s : sections_) {
    sum = _mm_add_pd(sum, _mm_add_pd(_mm_add_pd(_mm_load_pd(s.x1.v), _mm_load_pd(s.x2.v)),
                                     _mm_add_pd(_mm_load_pd(s.y1.v), _mm_load_pd(s.y2.v))));
  }
  if (_mm_movemask_pd(_mm_cmpeq_pd(_mm_sub_pd(sum, sum), zero)) == 3) return 0;
  __m128d p = _mm_mul_pd(_mm_load_pd(lastOutput_.v), zero);
  __m128d q = zero;
  for (const Section& s : sections_) {
    p = _mm_add_pd(p, _mm_add_pd(_mm_mul_pd(_mm_load_pd(s.x1.v), zero), _mm_mul_pd(_mm_load_pd(s.x2.v), zero)));
    q = _mm_add_pd(q, _mm_add_pd(_mm_mul_pd(_mm_load_pd(s.y1.v), zero), _mm_mul_pd(_mm_load_pd(s.y2.v), zero)));
  }
  return _mm_movemask_pd(_mm_cmpneq_pd(_mm_add_pd(p, q), zero));
#else
  int mask = 0;
  for (int c = 0; c < 2; ++c) {
    double probe = lastOutput_.v[c] * 0.0;
    for (const Section& s : sections_) {
      probe += (s.x1.v[c] * 0.0 + s.x2.v[c] * 0.0) + (s.y1.v[c] * 0.0 + s.y2.v[c] * 0.0);
    }
    if (!(probe == 0.0)) mask |= 1 << c;
  }
  return mask;
#endif
}

bool StereoAllpassChain::MemoryFinite(int channel) const noexcept {
  return (NonFiniteChannels() & (1 << channel)) == 0;
}

void StereoAllpassChain::ClearChannel(int channel) noexcept {
  lastOutput_.v[channel] = 0.0;
  for (Section& s : sections_) {
    s.x1.v[channel] = 0.0;
    s.x2.v[channel] = 0.0;
    s.y1.v[channel] = 0.0;
    s.y2.v[channel] = 0.0;
  }
}

void StereoAllpassChain::ClearNonFinite() noexcept {
  const int bad = NonFiniteChannels();
  if (bad & 1) ClearChannel(kLeft);
  if (bad & 2) ClearChannel(kRight);
}

void StereoAllpassChain::StoreCoefficients(const AllpassChain::Coefficients& left,
                                           const AllpassChain::Coefficients& right) noexcept {
  // Non-finite memories are cleared here, as in AllpassChain::SetCoefficients.
  ClearNonFinite();
  clampedFrequency_[kLeft] = left.d;
  clampedFrequency_[kRight] = right.d;
#if LUMETA_SSE2
  // One store per pair: the audio path loads each pair as one register,
  // which two separate stores could not forward to.
  _mm_store_pd(coefA_.v, _mm_set_pd(right.a, left.a));
  _mm_store_pd(coefB_.v, _mm_set_pd(right.b, left.b));
#else
  coefA_.v[kLeft] = left.a;
  coefB_.v[kLeft] = left.b;
  coefA_.v[kRight] = right.a;
  coefB_.v[kRight] = right.b;
#endif
}

void StereoAllpassChain::SetCoefficients(int channel, double f, double q, double g) noexcept {
  if (!MemoryFinite(channel)) ClearChannel(channel);
  const AllpassChain::Coefficients c = AllpassChain::Compute(f, q, g, minFrequency_, maxFrequency_, radiansScale_);
  clampedFrequency_[channel] = c.d;
  coefA_.v[channel] = c.a;
  coefB_.v[channel] = c.b;
}

AllpassChain StereoAllpassChain::Channel(int channel) const noexcept {
  AllpassChain c;
  c.sampleRate_ = sampleRate_;
  c.minFrequency_ = minFrequency_;
  c.maxFrequency_ = maxFrequency_;
  c.radiansScale_ = radiansScale_;
  c.clampedFrequency_ = clampedFrequency_[channel];
  c.coefA_ = coefA_.v[channel];
  c.coefB_ = coefB_.v[channel];
  c.lastOutput_ = lastOutput_.v[channel];
  for (int k = 0; k < AllpassChain::kMaxSections; ++k) {
    c.sections_[k].x1 = sections_[k].x1.v[channel];
    c.sections_[k].x2 = sections_[k].x2.v[channel];
    c.sections_[k].y1 = sections_[k].y1.v[channel];
    c.sections_[k].y2 = sections_[k].y2.v[channel];
  }
  return c;
}

}  // namespace lumeta

#include "dsp/AllpassChain.h"

#include <cmath>

void AllpassChain::Reset(double sampleRate) noexcept {
  sampleRate_ = sampleRate;
  radiansScale_ = kRadiansScale;
  coefA_ = 0.0;
  coefB_ = 0.0;
  lastOutput_ = 0.0;
  for (AllpassSection& s : sections_) s = AllpassSection{};
}

bool AllpassChain::MemoryFinite() const noexcept {
  // x * 0 is 0 for every finite x and NaN for an infinity or a NaN.
  double probe = lastOutput_ * 0.0;
  for (const AllpassSection& s : sections_) probe += (s.x1 * 0.0 + s.x2 * 0.0) + (s.y1 * 0.0 + s.y2 * 0.0);
  return probe == 0.0;
}

void AllpassChain::SetCoefficients(double f, double q, double g) noexcept {
  // Mend (issue 3): a memory that has turned non-finite (a huge finite input
  // can overflow) would otherwise stay so for good; clear it here, at the
  // next coefficient update. Finite memories are never touched.
  if (!MemoryFinite()) {
    lastOutput_ = 0.0;
    for (AllpassSection& s : sections_) s = AllpassSection{};
  }
  // fmin/fmax: a NaN product gives maxFrequency.
  const double d = std::fmax(minFrequency_, std::fmin(maxFrequency_, f * g));
  clampedFrequency_ = d;
  const double omega = d * 24500.0 * radiansScale_;
  const double alpha = std::sin(omega) / (2.0 * q);
  coefA_ = (1.0 - alpha) / (1.0 + alpha);
  coefB_ = 2.0 * std::cos(omega) / (1.0 + alpha);
}

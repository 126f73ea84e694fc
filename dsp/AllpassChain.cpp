#include "dsp/AllpassChain.h"

#include "math/PortableMath.h"

namespace lumeta {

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
  // A memory that has turned non-finite (a huge finite input
  // can overflow) would otherwise stay so for good; clear it here, at the
  // next coefficient update. Finite memories are never touched.
  if (!MemoryFinite()) {
    lastOutput_ = 0.0;
    for (AllpassSection& s : sections_) s = AllpassSection{};
  }
  const Coefficients c = Compute(f, q, g, minFrequency_, maxFrequency_, radiansScale_);
  clampedFrequency_ = c.d;
  coefA_ = c.a;
  coefB_ = c.b;
}

AllpassChain::Coefficients AllpassChain::Compute(double f, double q, double g, double minFrequency,
                                                 double maxFrequency, double radiansScale) noexcept {
  const double d = ClampFrequency(f, g, minFrequency, maxFrequency);
  const double omega = Omega(d, radiansScale);
  const SinCosPair sc = PortableMath::SinCos(omega);
  return FromSinCos(d, sc.sin, sc.cos, q);
}

std::complex<double> AllpassChain::Response(double omega, int stageIndex) const noexcept {
  const std::complex<double> z1 = std::polar(1.0, -omega);
  const std::complex<double> z2 = z1 * z1;
  const std::complex<double> section = (coefA_ - coefB_ * z1 + z2) / (1.0 - coefB_ * z1 + coefA_ * z2);
  std::complex<double> h = 1.0;
  for (int k = ActiveSections(stageIndex); k > 0; --k) h *= section;
  return h;
}

std::complex<double> AllpassChain::ResponseWithFeedback(double omega, int stageIndex, double feedback) const noexcept {
  const std::complex<double> h = Response(omega, stageIndex);
  return h / (1.0 - feedback * std::polar(1.0, -omega) * h);
}

}  // namespace lumeta

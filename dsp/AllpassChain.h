#pragma once

#include <complex>

namespace lumeta {

// The filter path of one channel: up to six second-order all-pass
// sections sharing one set of coefficients, with feedback from the final
// output back to the input. No allocation, no framework or platform code.

// Memory of one section: its previous two inputs and outputs.
struct AllpassSection {
  double x1 = 0.0;
  double x2 = 0.0;
  double y1 = 0.0;
  double y2 = 0.0;
};

class AllpassChain {
 public:
  static constexpr int kMaxSections = 6;
  // 1.8 pi / 44100. Reset keeps this value at every sample rate, so that
  // omega = d x 24500 x radiansScale = pi d always: d stays a fraction of
  // half the current sample rate, as the Freq mapping and the frequency
  // indicator assume (so a note at a given Freq keeps its pitch at
  // every sample rate).
  static constexpr double kRadiansScale = 5.654866776461628 / 44100.0;

  AllpassChain() noexcept = default;

  // Stores the rate, sets radiansScale (kept at kRadiansScale, see above) and
  // zeroes the coefficients, lastOutput and every section memory.
  void Reset(double sampleRate) noexcept;

  // f: smoothed base frequency (fraction of half the sample rate), q: Q
  // (positive), g: sweep multiplier. Also clears the memories first if any of
  // them has turned non-finite (a mend, see the .cpp).
  void SetCoefficients(double f, double q, double g) noexcept;

  // One input sample through 1 (stageIndex 0) .. 6 sections (5 or any other
  // value), with the already smoothed feedback amount.
  double Process(double x, int stageIndex, double feedback) noexcept {
    switch (stageIndex) {
      case 0: return Run<1>(x, feedback);
      case 1: return Run<2>(x, feedback);
      case 2: return Run<3>(x, feedback);
      case 3: return Run<4>(x, feedback);
      case 4: return Run<5>(x, feedback);
      default: return Run<6>(x, feedback);
    }
  }

  // True when every section memory and lastOutput is finite.
  bool MemoryFinite() const noexcept;

  // Analysis, never on the audio path: the steady-state response of the
  // current coefficients at omega radians per sample (0..pi). Response is the
  // active sections alone, each (a - b z^-1 + z^-2) / (1 - b z^-1 + a z^-2),
  // an all-pass; ResponseWithFeedback closes the one-sample-late feedback
  // loop around them, H / (1 - feedback z^-1 H).
  std::complex<double> Response(double omega, int stageIndex) const noexcept;
  std::complex<double> ResponseWithFeedback(double omega, int stageIndex, double feedback) const noexcept;
  static int ActiveSections(int stageIndex) noexcept { return stageIndex >= 0 && stageIndex < 5 ? stageIndex + 1 : 6; }

  // The whole arithmetic of SetCoefficients, shared with StereoAllpassChain:
  // the clamped frequency d and the two coefficients.
  struct Coefficients {
    double d, a, b;
  };
  static Coefficients Compute(double f, double q, double g, double minFrequency, double maxFrequency,
                              double radiansScale) noexcept;
  // The same in pieces (Compute is exactly their composition):
  // the clamp, d = fmax(min, fmin(max, f x g)) with the C library's NaN rule;
  static double ClampFrequency(double f, double g, double minFrequency, double maxFrequency) noexcept {
    // Written out: the limits are never NaN or zero, so the library calls'
    // general cases cannot arise; a NaN product gives maxFrequency.
    const double p = f * g;
    const double upper = p < maxFrequency ? p : maxFrequency;
    return upper > minFrequency ? upper : minFrequency;
  }
  // the angle, omega = d x 24500 x radiansScale radians per sample;
  static double Omega(double d, double radiansScale) noexcept { return d * 24500.0 * radiansScale; }
  // the coefficients from sin omega and cos omega, with
  // alpha = sin omega / (2q): a = (1 - alpha) / (1 + alpha),
  // b = 2 cos omega / (1 + alpha), the textbook second-order all-pass
  // normalized by 1 + alpha.
  static Coefficients FromSinCos(double d, double sinOmega, double cosOmega, double q) noexcept {
    const double alpha = sinOmega / (2.0 * q);
    return Coefficients{d, (1.0 - alpha) / (1.0 + alpha), 2.0 * cosOmega / (1.0 + alpha)};
  }

  double SampleRate() const noexcept { return sampleRate_; }
  double MinFrequency() const noexcept { return minFrequency_; }
  double MaxFrequency() const noexcept { return maxFrequency_; }
  double RadiansScale() const noexcept { return radiansScale_; }
  double ClampedFrequency() const noexcept { return clampedFrequency_; }
  double CoefA() const noexcept { return coefA_; }
  double CoefB() const noexcept { return coefB_; }
  double LastOutput() const noexcept { return lastOutput_; }
  // Section k, 0-based (section 1 is index 0); k must be 0..5.
  const AllpassSection& Section(int k) const noexcept { return sections_[k]; }

 private:
  friend class StereoAllpassChain;  // builds per-channel snapshots

  template <int N>
  double Run(double x, double feedback) noexcept {
    const double a = coefA_;
    const double b = coefB_;
    double u = feedback * lastOutput_ + x;
    for (int k = 0; k < N; ++k) {
      AllpassSection& s = sections_[k];
      const double y = (b * (s.y1 - s.x1) + a * (u - s.y2)) + s.x2;
      s.x2 = s.x1;
      s.x1 = u;
      s.y2 = s.y1;
      s.y1 = y;
      u = y;
    }
    lastOutput_ = u;
    return u;
  }

  double sampleRate_ = 44100.0;
  double minFrequency_ = 0.0015;
  double maxFrequency_ = 0.982;
  double radiansScale_ = kRadiansScale;
  double clampedFrequency_ = 0.0;
  double coefA_ = 0.0;
  double coefB_ = 0.0;
  double lastOutput_ = 0.0;
  AllpassSection sections_[kMaxSections] = {};
};

}  // namespace lumeta

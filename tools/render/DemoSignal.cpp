#include "tools/render/DemoSignal.h"

#include <cmath>
#include <cstdint>

namespace lumeta {

namespace {
// Saw with the discontinuity smoothed by a two-sample polynomial step
// (polyBLEP), so the chord stays bright without aliasing hash.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
}  // namespace

void MakeDemoSignal(double sampleRate, double seconds, std::vector<double>& left, std::vector<double>& right) {
  const std::size_t frames = static_cast<std::size_t>(sampleRate * seconds);
  left.assign(frames, 0.0);
  right.assign(frames, 0.0);
  // A minor ninth chord spread over three octaves (Hz), slightly detuned
  // between the channels for width.
  const double notes[] = {110.0, 164.81, 220.0, 261.63, 329.63, 493.88};
  double phaseL[6] = {0, 0.1, 0.2, 0.3, 0.4, 0.5};
  double phaseR[6] = {0.5, 0.4, 0.3, 0.2, 0.1, 0};
  std::uint32_t noise = 0x12345678u;
  for (std::size_t i = 0; i < frames; ++i) {
    double t = static_cast<double>(i) / sampleRate;
    double attack = t < 0.05 ? t / 0.05 : 1.0;
    double release = seconds - t < 0.3 ? (seconds - t) / 0.3 : 1.0;
    double envelope = attack * release;
    double l = 0.0;
    double r = 0.0;
    for (int n = 0; n < 6; ++n) {
      double dtL = notes[n] * 1.0005 / sampleRate;
      double dtR = notes[n] * 0.9995 / sampleRate;
      l += (2.0 * phaseL[n] - 1.0) - PolyBlep(phaseL[n], dtL);
      r += (2.0 * phaseR[n] - 1.0) - PolyBlep(phaseR[n], dtR);
      phaseL[n] += dtL;
      phaseR[n] += dtR;
      if (phaseL[n] >= 1.0) phaseL[n] -= 1.0;
      if (phaseR[n] >= 1.0) phaseR[n] -= 1.0;
    }
    noise = noise * 1664525u + 1013904223u;  // Numerical Recipes LCG
    double white = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
    left[i] = envelope * (0.06 * l + 0.05 * white);
    right[i] = envelope * (0.06 * r + 0.05 * white);
  }
}

}  // namespace lumeta

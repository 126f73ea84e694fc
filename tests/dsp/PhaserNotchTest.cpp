#include "dsp/PhaserEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumeta {

// With the sweep held still, no feedback and equal wet and dry gains, the
// effect is dry + all-pass: an odd number of sections cancels the dry signal
// exactly at the section centre, which is the swept centre frequency the
// engine reports; an even number doubles it there. Each channel has its own
// centre, the left one 5 % below the right.
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Amplitudes {
  double left;
  double right;
};

// Peak output of each channel over the last second, with sines at omega
// radians per sample on the left and right inputs.
Amplitudes SettledPeaks(PhaserEngine& e, double omegaLeft, double omegaRight) {
  const int settle = 2 * 44100;
  const int measure = 44100;
  Amplitudes peak{0.0, 0.0};
  for (int n = 0; n < settle + measure; ++n) {
    const StereoFrame out = e.ProcessFrame(0.5 * std::sin(omegaLeft * n), 0.5 * std::sin(omegaRight * n));
    if (n < settle) continue;
    peak.left = std::fmax(peak.left, std::fabs(out.left));
    peak.right = std::fmax(peak.right, std::fabs(out.right));
  }
  return peak;
}

PhaserEngine& Held(PhaserEngine& e, double freq, int stageIndex) {
  e.Reset(44100.0);
  e.SetRate(0.0);
  e.SetDepth(0.0);
  e.SetFeedback(0.0);
  e.SetSpread(0.5);
  e.SetMixGains(0.5, 0.5);
  e.SetFrequency(freq);
  e.SetStageIndex(stageIndex);
  return e;
}

TEST(PhaserNotch, OddSectionCountsNotchAndEvenOnesPeakAtTheSweptCentre) {
  const double kFreqs[] = {0.15, 0.4, 0.7};
  for (double freq : kFreqs) {
    for (int stage = 0; stage < 6; ++stage) {
      SCOPED_TRACE(testing::Message() << "freq " << freq << " stage " << stage);
      PhaserEngine e;
      Held(e, freq, stage);
      SettledPeaks(e, 0.1, 0.1);  // lets the smoothers reach the settings
      const double centreRight = kPi * e.SweepFrequency();
      const double centreLeft = kPi * e.ChainLeft().ClampedFrequency();
      ASSERT_NEAR(centreLeft / centreRight, 0.95, 1e-6);
      const Amplitudes atCentre = SettledPeaks(e, centreLeft, centreRight);
      if ((stage + 1) % 2 == 1) {
        EXPECT_LT(atCentre.left, 1e-3);
        EXPECT_LT(atCentre.right, 1e-3);
      } else {
        EXPECT_NEAR(atCentre.left, 0.5, 1e-3);
        EXPECT_NEAR(atCentre.right, 0.5, 1e-3);
      }
    }
  }
}

TEST(PhaserNotch, TheNotchMovesWithTheCentreAndLeavesOtherFrequencies) {
  PhaserEngine e;
  Held(e, 0.4, 0);
  SettledPeaks(e, 0.1, 0.1);
  const double centre = kPi * e.SweepFrequency();
  // One section: |1 + H| / 2 = |cos(phase / 2)|, well away from zero an
  // octave off the centre.
  const Amplitudes off = SettledPeaks(e, centre * 0.5, centre * 0.5);
  EXPECT_GT(off.right, 0.2);
  // The left channel's centre is 5 % lower, so the right centre is not
  // a notch for it.
  const Amplitudes swapped = SettledPeaks(e, centre, centre);
  EXPECT_LT(swapped.right, 1e-3);
  EXPECT_GT(swapped.left, 1e-2);
}

}  // namespace

}  // namespace lumeta

#include "dsp/PhaserEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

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

// How the frames reach the engine: one ProcessFrame call each, or the
// ProcessBlock calls the plug-in makes, with lengths taken in turn from a
// list. The lengths are odd, so that over a run the blocks end at every
// place within the block kernel's frame pairs and the update period.
struct RenderPath {
  const char* name;
  std::vector<int> blockLengths;  // empty: frame by frame
};

// Failure messages name the path instead of dumping its bytes.
void PrintTo(const RenderPath& path, std::ostream* os) { *os << path.name; }

const RenderPath kPaths[] = {
    {"Frames", {}},
    {"ShortOddBlocks", {1, 3, 5, 7, 9}},
    {"LongOddBlocks", {127, 513, 2049}},
};

// Peak output of each channel over the last second, with sines at omega
// radians per sample on the left and right inputs.
Amplitudes SettledPeaks(PhaserEngine& e, const RenderPath& path, double omegaLeft, double omegaRight) {
  const int settle = 2 * 44100;
  const int total = settle + 44100;
  int longest = 1;
  for (int length : path.blockLengths) longest = std::max(longest, length);
  std::vector<double> inL(longest), inR(longest), outL(longest), outR(longest);
  const bool frames = path.blockLengths.empty();
  Amplitudes peak{0.0, 0.0};
  std::size_t turn = 0;
  int n = 0;
  while (n < total) {
    const int length = frames ? 1 : std::min(path.blockLengths[turn++ % path.blockLengths.size()], total - n);
    for (int i = 0; i < length; ++i) {
      inL[i] = 0.5 * std::sin(omegaLeft * (n + i));
      inR[i] = 0.5 * std::sin(omegaRight * (n + i));
    }
    if (frames) {
      const StereoFrame out = e.ProcessFrame(inL[0], inR[0]);
      outL[0] = out.left;
      outR[0] = out.right;
    } else {
      e.ProcessBlock(inL.data(), inR.data(), outL.data(), outR.data(), length);
    }
    for (int i = 0; i < length; ++i) {
      if (n + i < settle) continue;
      peak.left = std::fmax(peak.left, std::fabs(outL[i]));
      peak.right = std::fmax(peak.right, std::fabs(outR[i]));
    }
    n += length;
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

class PhaserNotch : public testing::TestWithParam<RenderPath> {};

TEST_P(PhaserNotch, OddSectionCountsNotchAndEvenOnesPeakAtTheSweptCentre) {
  const RenderPath& path = GetParam();
  const double kFreqs[] = {0.15, 0.4, 0.7};
  for (double freq : kFreqs) {
    for (int stage = 0; stage < 6; ++stage) {
      SCOPED_TRACE(testing::Message() << "freq " << freq << " stage " << stage);
      PhaserEngine e;
      Held(e, freq, stage);
      SettledPeaks(e, path, 0.1, 0.1);  // lets the smoothers reach the settings
      const double centreRight = kPi * e.SweepFrequency();
      const double centreLeft = kPi * e.Snapshot().chainLeft.ClampedFrequency();
      ASSERT_NEAR(centreLeft / centreRight, 0.95, 1e-6);
      const Amplitudes atCentre = SettledPeaks(e, path, centreLeft, centreRight);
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

TEST_P(PhaserNotch, TheNotchMovesWithTheCentreAndLeavesOtherFrequencies) {
  const RenderPath& path = GetParam();
  PhaserEngine e;
  Held(e, 0.4, 0);
  SettledPeaks(e, path, 0.1, 0.1);
  const double centre = kPi * e.SweepFrequency();
  // One section: |1 + H| / 2 = |cos(phase / 2)|, well away from zero an
  // octave off the centre.
  const Amplitudes off = SettledPeaks(e, path, centre * 0.5, centre * 0.5);
  EXPECT_GT(off.right, 0.2);
  // The left channel's centre is 5 % lower, so the right centre is not
  // a notch for it.
  const Amplitudes swapped = SettledPeaks(e, path, centre, centre);
  EXPECT_LT(swapped.right, 1e-3);
  EXPECT_GT(swapped.left, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(RenderPaths, PhaserNotch, testing::ValuesIn(kPaths),
                         [](const testing::TestParamInfo<RenderPath>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace lumeta

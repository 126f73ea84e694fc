// ProcessBlock is ProcessFrame for every frame of the block, bit for bit:
// over long runs with random block lengths and, between blocks, every kind
// of setter, section-count changes, resets, silences, non-finite, denormal,
// huge and full-scale samples. The engine state afterwards is the same too.
#include "dsp/PhaserEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "tests/dsp/DspTestUtil.h"

namespace lumeta {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One input sample of the given kind.
double Sample(TestNoise& noise, int kind) {
  // The cases draw the kind as a remainder of inputKinds, so 1 gives only plain noise, 3 adds
  // silence and denormals, and 5 brings in full scale and the mix.
  switch (kind) {
    case 0: return noise.Uniform() * 0.5;
    case 1: return 0.0;                                 // silence
    case 2: return noise.Uniform() * 1e-310;            // denormal
    case 3: return noise.Uniform() < 0 ? -1.0 : 1.0;    // full scale
    default: {                                          // a mix with the odd bad sample
      // Four of the 64 picks give an extreme sample, so about one sample in sixteen is extreme and
      // ordinary noise runs in between.
      const std::uint64_t pick = noise.Bits() % 64;
      if (pick == 0) return kNaN;
      if (pick == 1) return -kInf;
      if (pick == 2) return std::numeric_limits<double>::max();  // overflows the filters: mended
      if (pick == 3) return 4e-320;
      return noise.Uniform();
    }
  }
}

// The same change on both engines.
void ChangeBoth(PhaserEngine& a, PhaserEngine& b, TestNoise& noise) {
  // One draw serves both engines; drawing inside each setter call would hand them different
  // values.
  const double v = noise.Unit();
  switch (noise.Bits() % 10) {
    case 0: {
      // The remainder is 0 to 7. It becomes an int before the subtraction, since 0 - 1 in unsigned
      // arithmetic would wrap instead of giving -1.
      const int s = static_cast<int>(noise.Bits() % 8) - 1;  // -1 and 6 run six sections
      a.SetStageIndex(s);
      b.SetStageIndex(s);
      a.RestartSweep();
      b.RestartSweep();
      break;
    }
    case 1: a.SetFrequency(v); b.SetFrequency(v); break;
    case 2: a.SetSpread(v); b.SetSpread(v); break;
    case 3: a.SetRate(v); b.SetRate(v); break;
    case 4: a.SetDepth(v); b.SetDepth(v); break;
    // Maps v from 0..1 to -0.94..0.94; 0.25 gives 0.25 * 1.88 - 0.94 = -0.47.
    case 5: a.SetFeedback(v * 1.88 - 0.94); b.SetFeedback(v * 1.88 - 0.94); break;
    case 6: a.SetMixGains(v, 1.0 - v); b.SetMixGains(v, 1.0 - v); break;
    case 7: {
      const double rate = v < 0.5 ? 44100.0 : 96000.0;
      a.Reset(rate);
      b.Reset(rate);
      break;
    }
    default: break;  // several blocks in a row without a change
  }
}

// Compares bits, not values, because a NaN is unequal to itself and 0.0 equals -0.0. EXPECT rather
// than ASSERT lets one run list each field that differs.
void ExpectSameState(const PhaserEngine& a, const PhaserEngine& b) {
  const PhaserEngine::State sa = a.Snapshot();
  const PhaserEngine::State sb = b.Snapshot();
  EXPECT_EQ(BitsOf(sa.outputLeft), BitsOf(sb.outputLeft));
  EXPECT_EQ(BitsOf(sa.outputRight), BitsOf(sb.outputRight));
  EXPECT_EQ(BitsOf(sa.phase), BitsOf(sb.phase));
  EXPECT_EQ(sa.updateCountdown, sb.updateCountdown);
  EXPECT_EQ(BitsOf(a.SweepFrequency()), BitsOf(b.SweepFrequency()));
  const AllpassChain chains[2][2] = {{sa.chainLeft, sa.chainRight}, {sb.chainLeft, sb.chainRight}};
  for (int side = 0; side < 2; ++side) {
    const AllpassChain& x = chains[0][side];
    const AllpassChain& y = chains[1][side];
    EXPECT_EQ(BitsOf(x.CoefA()), BitsOf(y.CoefA()));
    EXPECT_EQ(BitsOf(x.CoefB()), BitsOf(y.CoefB()));
    EXPECT_EQ(BitsOf(x.LastOutput()), BitsOf(y.LastOutput()));
    // Goes over every section slot, so a slot that the current stage setting leaves idle has to
    // match as well.
    for (int k = 0; k < AllpassChain::kMaxSections; ++k) {
      EXPECT_EQ(BitsOf(x.Section(k).x1), BitsOf(y.Section(k).x1)) << "section " << k;
      EXPECT_EQ(BitsOf(x.Section(k).x2), BitsOf(y.Section(k).x2)) << "section " << k;
      EXPECT_EQ(BitsOf(x.Section(k).y1), BitsOf(y.Section(k).y1)) << "section " << k;
      EXPECT_EQ(BitsOf(x.Section(k).y2), BitsOf(y.Section(k).y2)) << "section " << k;
    }
  }
}

}  // namespace

TEST(PhaserProcessBlock, GivesTheBitsOfFrameByFrameProcessing) {
  struct Case {
    std::uint64_t seed;
    int maxBlock;    // block lengths 1..maxBlock
    int inputKinds;  // input kinds 0..inputKinds-1 (see Sample)
  };
  const Case kCases[] = {
      {1, 1, 1}, {2, 7, 5}, {3, 33, 5}, {4, 300, 5}, {5, 4096, 1}, {6, 64, 3}, {7, 513, 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    TestNoise noise(c.seed);
    PhaserEngine frames;
    PhaserEngine blocks;
    std::vector<double> inL, inR, outL, outR;
    int done = 0;
    // The last block is not cut short, so a case may overrun: with maxBlock 4096 it can end at
    // 59999 + 4096 = 64095 frames.
    while (done < 60000) {
      // Both engines have run exactly "done" frames here, so a change reaches them at the same
      // point of the signal.
      if (noise.Bits() % 3 == 0) ChangeBoth(frames, blocks, noise);
      const int n = 1 + static_cast<int>(noise.Bits() % static_cast<std::uint64_t>(c.maxBlock));
      const int kind = static_cast<int>(noise.Bits() % static_cast<std::uint64_t>(c.inputKinds));
      inL.resize(n);
      inR.resize(n);
      // Refills the whole output with a marker before each block. A frame that ProcessBlock
      // skipped would then show 7.0 instead of a plausible value left from the block before.
      outL.assign(n, 7.0);
      outR.assign(n, 7.0);
      for (int i = 0; i < n; ++i) {
        inL[i] = Sample(noise, kind);
        // In kind 1 the right side gets 0.25 at frames 0, 5, 10 and so on while the left stays at
        // 0.0, so silence on one side must not be taken for silence on both.
        inR[i] = kind == 1 && i % 5 == 0 ? 0.25 : Sample(noise, kind);  // some one-sided silence
      }
      blocks.ProcessBlock(inL.data(), inR.data(), outL.data(), outR.data(), n);
      for (int i = 0; i < n; ++i) {
        const StereoFrame f = frames.ProcessFrame(inL[i], inR[i]);
        // Stops at the first differing frame, counted from the start of the case; later frames
        // would mostly repeat the same error through the feedback.
        ASSERT_EQ(BitsOf(f.left), BitsOf(outL[i])) << "frame " << done + i;
        ASSERT_EQ(BitsOf(f.right), BitsOf(outR[i])) << "frame " << done + i;
      }
      done += n;
    }
    ExpectSameState(frames, blocks);
  }
}

TEST(PhaserProcessBlock, InPlaceAndEmptyBlocks) {
  TestNoise noise(11);
  PhaserEngine inPlace;
  PhaserEngine separate;
  inPlace.SetStageIndex(5);
  separate.SetStageIndex(5);
  std::vector<double> l(777), r(777);
  for (int i = 0; i < 777; ++i) {
    l[i] = noise.Uniform();
    r[i] = noise.Uniform();
  }
  std::vector<double> outL(777), outR(777);
  // Has to run before the in-place call, which overwrites l and r with its output.
  separate.ProcessBlock(l.data(), r.data(), outL.data(), outR.data(), 777);
  // Input and output share memory, so an input sample must be read before its slot is written.
  inPlace.ProcessBlock(l.data(), r.data(), l.data(), r.data(), 777);
  for (int i = 0; i < 777; ++i) {
    ASSERT_EQ(BitsOf(l[i]), BitsOf(outL[i])) << i;
    ASSERT_EQ(BitsOf(r[i]), BitsOf(outR[i])) << i;
  }
  // Zero or negative frames touch nothing.
  const PhaserEngine before = inPlace;
  // The null buffers would make an access to a sample fail, and the copy taken just before shows
  // that the state did not move either.
  inPlace.ProcessBlock(nullptr, nullptr, nullptr, nullptr, 0);
  inPlace.ProcessBlock(nullptr, nullptr, nullptr, nullptr, -5);
  ExpectSameState(before, inPlace);
}

}  // namespace lumeta

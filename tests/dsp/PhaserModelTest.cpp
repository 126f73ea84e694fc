// An independent, straightforward model of the engine and its chains,
// written from the design's arithmetic alone, compared bit for bit against PhaserEngine
// over long runs with parameter changes, silences, resets and rate changes.
// The model has none of the engine's guards and mends: it is fed only
// finite, sane values, for which the engine must give exactly these results.
#include "dsp/PhaserEngine.h"
#include "math/PortableMath.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/dsp/DspTestUtil.h"

namespace lumeta {

namespace {

// b is written as 1 - 0.99 because that double, 0.010000000000000009, differs from 0.01, and the
// comparisons are bit for bit.
struct ModelSmoother {
  double a = 0.99, b = 1 - 0.99, s = 0;
  double Step(double target) { return s = b * target + a * s; }
};

// One channel: up to six second-order all-pass sections in series, sharing A and B. Each keeps its
// last two inputs and outputs; last is the output of the final section run and feeds the next
// frame's input.
struct ModelChain {
  double sampleRate = 44100, minF = 0.0015, maxF = 0.982;
  double radians = 5.654866776461628 / 44100;
  double clamped = 0, A = 0, B = 0, last = 0;
  double x1[6] = {}, x2[6] = {}, y1[6] = {}, y2[6] = {};

  // Leaves A and B at 0, so Set must run before the next Process; ModelPhaser::Reset sees to that
  // through Update.
  void Reset(double rate) {
    sampleRate = rate;
    radians = 5.654866776461628 / 44100;  // omega = pi d at every rate
    A = B = last = 0;
    for (int k = 0; k < 6; ++k) x1[k] = x2[k] = y1[k] = y2[k] = 0;
  }
  void Set(double f, double q, double g) {
    // The upper limit keeps w below pi, where the sine is positive and so alpha is too; the lower
    // one raises 32 Hz at 44100 Hz, 0.00146 with the first sweep entry, to 0.0015.
    double d = std::fmax(minF, std::fmin(maxF, f * g));
    clamped = d;
    // 24500 x 5.654866776461628 / 44100 is pi, but folding it into one constant could round
    // differently.
    double w = d * 24500 * radians;
    double alpha = PortableMath::Sin(w) / (2 * q);
    A = (1 - alpha) / (1 + alpha);
    B = 2 * PortableMath::Cos(w) / (1 + alpha);
  }
  double Process(double x, int stageIndex, double fb) {
    int n = 6;
    if (stageIndex == 0) n = 1;
    if (stageIndex == 1) n = 2;
    if (stageIndex == 2) n = 3;
    if (stageIndex == 3) n = 4;
    if (stageIndex == 4) n = 5;
    // Feeds back the unlimited output of the previous frame. After a change of stage index that
    // value still comes from the old last section.
    double u = fb * last + x;
    for (int k = 0; k < n; ++k) {
      // The grouping is part of the result: another order of the same sums rounds differently. The
      // shifts below must move x1 into x2 and y1 into y2 before overwriting them.
      double y = (B * (y1[k] - x1[k]) + A * (u - y2[k])) + x2[k];
      x2[k] = x1[k];
      x1[k] = u;
      y2[k] = y1[k];
      y1[k] = y;
      last = y;
      u = y;
    }
    return last;
  }
};

struct ModelPhaser {
  double sweep[1360];
  double rateTable[128] = {
      0.0,      0.000039, 0.000078, 0.000118, 0.000157, 0.000196, 0.000235, 0.000274, 0.000313, 0.000351,
      0.00038,  0.00042,  0.000465, 0.000503, 0.000541, 0.000579, 0.00062,  0.00068,  0.000741, 0.000801,
      0.000861, 0.000922, 0.000982, 0.001043, 0.001111, 0.001213, 0.001315, 0.001416, 0.001518, 0.00162,
      0.001722, 0.001824, 0.001933, 0.002065, 0.002198, 0.00233,  0.002462, 0.002594, 0.002727, 0.002859,
      0.003009, 0.003199, 0.003389, 0.003579, 0.003769, 0.003959, 0.004149, 0.004339, 0.004551, 0.004799,
      0.005047, 0.005294, 0.005542, 0.00579,  0.006038, 0.006286, 0.006582, 0.006939, 0.007297, 0.007655,
      0.008013, 0.008371, 0.008728, 0.009086, 0.00952,  0.010031, 0.010542, 0.011053, 0.011564, 0.012075,
      0.012586, 0.013096, 0.013739, 0.014484, 0.01523,  0.015975, 0.01672,  0.017465, 0.01821,  0.018956,
      0.019906, 0.02098,  0.022054, 0.023128, 0.024202, 0.025276, 0.02635,  0.027424, 0.028989, 0.030777,
      0.032564, 0.034352, 0.03614,  0.037928, 0.039715, 0.041503, 0.04414,  0.047059, 0.049979, 0.052898,
      0.05581,  0.05873,  0.061657, 0.064577, 0.069687, 0.075303, 0.080919, 0.086535, 0.09215,  0.097766,
      0.103382, 0.108998, 0.122683, 0.13752,  0.152357, 0.167194, 0.182031, 0.196868, 0.211706, 0.226543,
      0.318714, 0.41604,  0.513367, 0.610694, 0.70802,  0.805347, 0.902673, 1.0};
  double sampleRate = 44100, phase = 1.0;
  ModelChain left, right;
  // The fb pair steps once per frame with signal, the others once per update.
  ModelSmoother rate, depth, shaped, qL, qR, fL, fR, fbL, fbR;
  int reload = 7, countdown = 0, stage = 0;
  double shapedFrequency, baseR, baseL, qTarget, fbTarget, rateTarget, depthTarget, wet, dry;
  double outL = 0, outR = 0;

  static double Q(double x) {
    return 0.985973 * (5.50989 * PortableMath::Pow(x, 4) - 17.2735 * PortableMath::Pow(x, 3) + 20.8696 * PortableMath::Pow(x, 2) -
                       12.6558 * x + 3.95072);
  }
  static double Limit(double v) { return std::fmin(1.0, std::fmax(-1.0, v)); }

  ModelPhaser() {
    double x = 1.0;
    for (int i = 0; i < 1360; ++i) sweep[i] = x = x * 1.0048168;
    dry = PortableMath::Sin(0.7854);
    wet = PortableMath::Cos(0.7854);
    shapedFrequency = PortableMath::Pow(0.0, 1.06);
    baseR = 32 * 4.5351473922902495e-05;
    baseL = 0.95 * baseR;
    fbTarget = -0.94;
    rateTarget = 0.3;
    depthTarget = 1.0;
    qTarget = Q(1.0);
    Update();
  }
  void Update() {
    countdown = reload;
    double r = rate.Step(rateTarget);
    double dp = depth.Step(depthTarget);
    double sf = shaped.Step(shapedFrequency);
    // r stays within 0 to 1, so the index stays within 0 to 127; under 1/127 it is 0, whose entry
    // stops the phase.
    double rv = rateTable[static_cast<int>(std::trunc(r * 127))];
    // A higher base frequency narrows the sweep so that its top stays put: with sf 0.5 and depth 1
    // the span is 679.5, about half the table's octaves, while the base has climbed by the other
    // half.
    double span = (1 - sf) * dp * 1359;
    phase = phase + 900 / sampleRate * rv;
    // One subtraction is enough, because a step is at most 900 / 8000 = 0.1125 at the lowest rate
    // used here.
    if (phase >= 1) phase = phase - 2;
    // The absolute value folds the rising phase into a triangle: -1 and 1 are the top, 0 the
    // bottom. With |phase| at most 1 and span at most 1359, the index stays within the 1360
    // entries.
    double g = sweep[static_cast<int>(std::trunc(std::fabs(phase) * span))];
    double ql = qL.Step(qTarget);
    double fl = fL.Step(baseL);
    left.Set(fl, ql, g);
    double qr = qR.Step(qTarget);
    double fr = fR.Step(baseR);
    right.Set(fr, qr, g);
  }
  // Must run after a change of shapedFrequency or sampleRate.
  void Base() {
    baseR = 32 * PortableMath::Exp2(9.42849 * shapedFrequency) * 2 / sampleRate;
    baseL = 0.95 * baseR;
  }
  // Base comes before Update, which smooths towards the new base values. Targets, gains, stage and
  // smoother states are kept.
  void Reset(double r) {
    sampleRate = r;
    Base();
    phase = 0;
    left.Reset(r);
    right.Reset(r);
    countdown = 0;
    outL = outR = 0;
    Update();
  }
  void Frame(double L, double R) {
    // Runs before the silence test, so updates and the sweep go on through silence.
    if (countdown > 0)
      countdown = countdown - 1;
    else
      Update();
    // True for -0.0 as well. Returning here leaves the chain memories and the feedback smoothers
    // untouched.
    if (L == 0 && R == 0) {
      outL = outR = 0;
      return;
    }
    double yl = left.Process(L, stage, fbL.Step(fbTarget));
    outL = Limit(yl * wet + L * dry);
    double yr = right.Process(R, stage, fbR.Step(fbTarget));
    outR = Limit(yr * wet + R * dry);
  }
};

// One scripted run: every `changeEvery` frames a random parameter changes.
struct RunCase {
  const char* name;
  unsigned seed;
  int frames;
  int changeEvery;
  double amplitude;
  bool resets;  // include Reset with changing sample rates
};

// Drives both with the same changes and samples, drawn from one noise stream, so the seed fixes
// the whole run.
void RunAgainstModel(const RunCase& c) {
  ModelPhaser model;
  PhaserEngine engine;
  TestNoise noise(c.seed);
  int silentLeft = 0;
  for (int n = 0; n < c.frames; ++n) {
    if (n % c.changeEvery == 0) {
      const int which = static_cast<int>(noise.Bits() % (c.resets ? 11 : 10));
      const double v = noise.Unit();
      switch (which) {
        case 0: {
          double theta = (1 - v) * 1.5708;
          model.wet = PortableMath::Cos(theta);
          model.dry = PortableMath::Sin(theta);
          engine.SetMixGains(PortableMath::Cos(theta), PortableMath::Sin(theta));
          break;
        }
        case 1: {
          int s = static_cast<int>(noise.Bits() % 6);
          model.stage = s;
          model.phase = 0;
          engine.SetStageIndex(s);
          engine.RestartSweep();
          break;
        }
        case 2:
          model.shapedFrequency = PortableMath::Pow(v, 1.06);
          model.Base();
          engine.SetFrequency(v);
          break;
        case 3: {
          // Spans about -0.94 to 0.94; v = 0.5 gives almost 0.
          double amount = (v + 0.0000001) * 1.88 - 0.94;
          model.fbTarget = amount;
          engine.SetFeedback(amount);
          break;
        }
        case 4:
          model.qTarget = ModelPhaser::Q(v);
          engine.SetSpread(v);
          break;
        case 5:
          model.rateTarget = v;
          engine.SetRate(v);
          break;
        case 6:
          model.depthTarget = v;
          engine.SetDepth(v);
          break;
        case 7:  // ends of the ranges
          model.rateTarget = 1.0;
          engine.SetRate(1.0);
          model.depthTarget = v < 0.5 ? 0.0 : 1.0;
          engine.SetDepth(model.depthTarget);
          model.shapedFrequency = PortableMath::Pow(v < 0.5 ? 0.0 : 1.0, 1.06);
          model.Base();
          engine.SetFrequency(v < 0.5 ? 0.0 : 1.0);
          break;
        case 8:
          // Up to 40 frames, enough to take in several updates.
          silentLeft = 1 + static_cast<int>(noise.Bits() % 40);
          break;
        case 9:
          model.phase = 0;
          engine.RestartSweep();
          break;
        case 10: {
          // Low rates reach the upper clamp: 22050 Hz at a rate of 8000 is a fraction of about
          // 5.5.
          const double kRates[] = {44100.0, 48000.0, 88200.0, 96000.0, 22050.0, 192000.0, 8000.0};
          double r = kRates[noise.Bits() % 7];
          model.Reset(r);
          engine.Reset(r);
          break;
        }
      }
    }
    // Drawn even for silent frames, so the length of a silence does not shift the noise that
    // follows.
    double L = noise.Uniform() * c.amplitude;
    double R = noise.Uniform() * c.amplitude;
    if (silentLeft > 0) {
      --silentLeft;
      L = R = 0.0;
    } else if (n % 101 == 0) {
      L = 0.0;  // one channel silent: not a silent frame
    } else if (n % 103 == 0) {
      R = -0.0;
    }
    model.Frame(L, R);
    const StereoFrame out = engine.ProcessFrame(L, R);
    ASSERT_EQ(BitsOf(out.left), BitsOf(model.outL)) << "frame " << n;
    ASSERT_EQ(BitsOf(out.right), BitsOf(model.outR)) << "frame " << n;
    // Internal state is compared on each frame too, so a drift shows up even where the limiter or
    // silence hides it in the output.
    const PhaserEngine::State s = engine.Snapshot();
    ASSERT_EQ(BitsOf(s.outputLeft), BitsOf(model.outL)) << "frame " << n;
    ASSERT_EQ(BitsOf(s.outputRight), BitsOf(model.outR)) << "frame " << n;
    ASSERT_EQ(BitsOf(engine.SweepFrequency()), BitsOf(model.right.clamped)) << "frame " << n;
    ASSERT_EQ(BitsOf(s.phase), BitsOf(model.phase)) << "frame " << n;
  }
  EXPECT_EQ(engine.SampleRate(), model.sampleRate);
}

}  // namespace

TEST(PhaserModel, ConstructionMatchesTheModel) {
  ModelPhaser model;
  PhaserEngine engine;
  const PhaserEngine::State s = engine.Snapshot();
  EXPECT_EQ(BitsOf(s.phase), BitsOf(model.phase));
  EXPECT_EQ(BitsOf(engine.SweepFrequency()), BitsOf(model.right.clamped));
  EXPECT_EQ(BitsOf(s.chainLeft.CoefA()), BitsOf(model.left.A));
  EXPECT_EQ(BitsOf(s.chainLeft.CoefB()), BitsOf(model.left.B));
  EXPECT_EQ(BitsOf(s.chainRight.CoefA()), BitsOf(model.right.A));
  EXPECT_EQ(BitsOf(s.chainRight.CoefB()), BitsOf(model.right.B));
  EXPECT_EQ(BitsOf(s.qTarget), BitsOf(model.qTarget));
  EXPECT_EQ(BitsOf(s.wetGain), BitsOf(model.wet));
  EXPECT_EQ(BitsOf(s.dryGain), BitsOf(model.dry));
  // Whole tables are checked here, since a run may never touch some entries.
  for (int i = 0; i < 1360; ++i) ASSERT_EQ(BitsOf(s.sweepTable[i]), BitsOf(model.sweep[i])) << i;
  for (int i = 0; i < 128; ++i) ASSERT_EQ(BitsOf(PhaserEngine::kRateTable[i]), BitsOf(model.rateTable[i])) << i;
}

TEST(PhaserModel, LongRunsMatchBitForBit) {
  const RunCase kCases[] = {
      {"defaults, no changes", 1, 200000, 1000000000, 0.5, false},
      {"frequent changes", 2, 400000, 997, 0.8, false},
      {"slow changes", 3, 1000000, 30011, 0.3, false},
      {"with resets and rate changes", 4, 600000, 4999, 0.9, true},
      {"loud, limiter active", 5, 200000, 2003, 3.0, true},
      {"quiet", 6, 200000, 3001, 1e-15, true},
  };
  for (const RunCase& c : kCases) {
    SCOPED_TRACE(c.name);
    RunAgainstModel(c);
    // A failed ASSERT leaves only RunAgainstModel, so the loop has to stop itself.
    if (HasFatalFailure()) return;
  }
}

}  // namespace lumeta

#pragma once

#include "dsp/AllpassChain.h"
#include "dsp/ParamSmoother.h"
#include "dsp/StereoAllpassChain.h"
#include "dsp/StereoFrame.h"
#include "math/PortableMath.h"
#include "math/Sse2.h"

namespace lumeta {

// The stereo phaser: two all-pass chains whose centre frequency
// sweeps exponentially under one triangle modulator, an equal-power wet/dry
// mix and a limit to +-1. Coefficients and modulation are recomputed every
// eighth frame. No allocation, no locking, no error path.
//
// Speed: both chains run in one SSE2 register (StereoAllpassChain, bit-
// identical to two scalar chains), and coefficient updates are computed
// ahead in six pieces, one at the end of each frame, where each overlaps
// with the latency-bound recursion: first whatever is missing of the next
// update, then the update after it (from the next one's smoother states and
// phase), so that the long part of each has two update periods to finish.
// The inputs of an update (smoother states, targets, phase, sample rate)
// change only at updates and through setters; a setter that changes one
// discards the pieces computed so far, and whatever is missing is computed
// at the update itself. The results are therefore exactly those of running
// UpdateModulation at its own place; only the mend's check of the
// chain memories must see the memories of that moment, and runs there.
class PhaserEngine {
 public:
  static constexpr int kSweepSize = 1360;
  static constexpr int kRateSize = 128;
  // In the header so that the sources of both the frame path and the block
  // kernel see its values: the lookups at its ends then fold to constants.
  static constexpr double kRateTable[kRateSize] = {
      0.0,      0.000039, 0.000078, 0.000118, 0.000157, 0.000196, 0.000235, 0.000274,
      0.000313, 0.000351, 0.00038,  0.00042,  0.000465, 0.000503, 0.000541, 0.000579,
      0.00062,  0.00068,  0.000741, 0.000801, 0.000861, 0.000922, 0.000982, 0.001043,
      0.001111, 0.001213, 0.001315, 0.001416, 0.001518, 0.00162,  0.001722, 0.001824,
      0.001933, 0.002065, 0.002198, 0.00233,  0.002462, 0.002594, 0.002727, 0.002859,
      0.003009, 0.003199, 0.003389, 0.003579, 0.003769, 0.003959, 0.004149, 0.004339,
      0.004551, 0.004799, 0.005047, 0.005294, 0.005542, 0.00579,  0.006038, 0.006286,
      0.006582, 0.006939, 0.007297, 0.007655, 0.008013, 0.008371, 0.008728, 0.009086,
      0.00952,  0.010031, 0.010542, 0.011053, 0.011564, 0.012075, 0.012586, 0.013096,
      0.013739, 0.014484, 0.01523,  0.015975, 0.01672,  0.017465, 0.01821,  0.018956,
      0.019906, 0.02098,  0.022054, 0.023128, 0.024202, 0.025276, 0.02635,  0.027424,
      0.028989, 0.030777, 0.032564, 0.034352, 0.03614,  0.037928, 0.039715, 0.041503,
      0.04414,  0.047059, 0.049979, 0.052898, 0.05581,  0.05873,  0.061657, 0.064577,
      0.069687, 0.075303, 0.080919, 0.086535, 0.09215,  0.097766, 0.103382, 0.108998,
      0.122683, 0.13752,  0.152357, 0.167194, 0.182031, 0.196868, 0.211706, 0.226543,
      0.318714, 0.41604,  0.513367, 0.610694, 0.70802,  0.805347, 0.902673, 1.0,
  };

  PhaserEngine() noexcept;  // builds the sweep table, one UpdateModulation

  // A rate of 450 Hz or less, or one that is not finite, is not taken: the
  // engine keeps its previous rate (and still resets). The modulator needs a
  // phase advance 900 / rate below 2 per update, and a rate of 0 would divide
  // by zero.
  void Reset(double sampleRate) noexcept;

  // Freq, Spread, Rate and Depth take values in [0, 1]; anything outside is
  // limited to it, NaN counts as 0, so no lookup can leave its table.
  void SetFrequency(double x) noexcept;
  void SetSpread(double x) noexcept;
  // Amount already mapped to -0.94..+0.94. A non-finite amount is ignored
  // (the previous target stays): it would poison both feedback smoothers for
  // good.
  void SetFeedback(double amount) noexcept;
  void SetRate(double x) noexcept;
  void SetDepth(double x) noexcept;
  // No smoothing. A call with a non-finite gain is ignored (the previous
  // gains stay): it would turn every output into -1.
  void SetMixGains(double wet, double dry) noexcept;
  // 0..5; any other value runs six sections. Takes effect at the next frame.
  void SetStageIndex(int index) noexcept { stageIndex_ = index; }
  void RestartSweep() noexcept;

  // One stereo frame. A non-finite input sample is taken as 0 by its chain
  // and by the dry part; a frame is silent only when both
  // inputs are exactly 0.
  StereoFrame ProcessFrame(double left, double right) noexcept {
    ForgetBlockChecks();
    if (left == 0.0 && right == 0.0) {
      Tick();
      outputLeft_ = 0.0;
      outputRight_ = 0.0;
      PrepareUpdate();
      return StereoFrame{0.0, 0.0};
    }
    Tick();
    if (!IsFinite(left)) left = 0.0;
    if (!IsFinite(right)) right = 0.0;
    const double fbL = feedbackLeft_.Step(feedbackTarget_);
    const double fbR = feedbackRight_.Step(feedbackTarget_);
    const StereoFrame y = chains_.Process(left, right, stageIndex_, fbL, fbR);
    outputLeft_ = Limit(y.left * wetGain_ + left * dryGain_);
    outputRight_ = Limit(y.right * wetGain_ + right * dryGain_);
    PrepareUpdate();
    return StereoFrame{outputLeft_, outputRight_};
  }

  // ProcessFrame for each frame of a block, with the same results bit for
  // bit, at the speed the recursion allows: the filter state stays in
  // registers for the whole block, the updates and the mend included. The
  // outputs may be the input arrays themselves; frames < 1 does nothing.
  void ProcessBlock(const double* inLeft, const double* inRight, double* outLeft, double* outRight,
                    int frames) noexcept;

  // The right chain's clampedFrequency from the last update.
  double SweepFrequency() const noexcept { return chains_.ClampedFrequency(StereoAllpassChain::kRight); }
  double SampleRate() const noexcept { return sampleRate_; }

  // A copy of what the engine holds, for tests and diagnostics; about 11 KB
  // with the sweep table, and nothing on the audio path takes one. The
  // sample rate and the right channel's centre have the getters above,
  // which the product reads.
  struct State {
    // The sweep's exponential table, built at construction by repeated
    // multiplication: entry i is 1.0048168 to the power i + 1, from
    // 1.0048168 up to about 689.
    double sweepTable[kSweepSize];
    // The modulator's phase, in [-1, 1); its magnitude is the triangle.
    // Each update advances it by 900 / sampleRate x the Rate table's value.
    double phase;
    // The sweep multiplier g of the last update: the sweepTable entry the
    // phase picked, by which both base frequencies are multiplied.
    double sweepMultiplier;
    // Frames before the next update, 7 after one down to 0; the frame that
    // finds 0 runs the update.
    int updateCountdown;
    // As set: 0..5 run one to six sections, any other value six.
    int stageIndex;
    // Freq after its curve, pow(Freq, 1.06), in [0, 1].
    double shapedFrequency;
    // The centres the sweep multiplies, as fractions of half the sample
    // rate (2 x hertz / sampleRate); the left one is 0.95 x the right one.
    double baseFrequencyLeft;
    double baseFrequencyRight;
    // The values the smoothers move towards: Spread's Q (3.90 at Spread 0
    // down to 0.40 at 1), the feedback amount as last set (-0.94..+0.94 from
    // the product, any finite value through SetFeedback), Rate and Depth in
    // [0, 1].
    double qTarget;
    double feedbackTarget;
    double rateTarget;
    double depthTarget;
    // The mix gains as last set, linear, not smoothed.
    double wetGain;
    double dryGain;
    // The two chains: coefficients, clamped frequency and memories.
    AllpassChain chainLeft;
    AllpassChain chainRight;
    // The last frame's outputs, in [-1, 1]; 0 after a reset or a silent
    // frame.
    double outputLeft;
    double outputRight;
  };
  State Snapshot() const noexcept;

  // The Spread mapping: Q for a Spread value in [0, 1].
  static double SpreadToQ(double x) noexcept;
  // limit(v) = fmin(1, fmax(-1, v)) with the C library's NaN rule (a NaN
  // operand yields the other one), so NaN gives -1.
  static double Limit(double v) noexcept { return v > 1.0 ? 1.0 : (v >= -1.0 ? v : -1.0); }

 private:
  static bool IsFinite(double v) noexcept { return v - v == 0.0; }
  // trunc(v) limited to 0..last; v is never negative or NaN with clamped
  // setters, the limits only guard the tables.
  static int TableIndex(double v, int last) noexcept {
    if (!(v > 0.0)) return 0;
    if (v >= static_cast<double>(last)) return last;
    return static_cast<int>(v);
  }
  // One piece per frame: of the next update, or once that is complete, of
  // the one after it (which depends on the next one's smoother states and
  // phase only, so the long part of its computation has two update periods
  // to finish).
  bool PiecesMissing() const noexcept {
    return stagedPieces_[front_] < kPieces || stagedPieces_[front_ ^ 1] < kPieces;
  }
  void PrepareUpdate() noexcept {
    if (PiecesMissing()) ComputePiece();
  }
  // The block path's knowledge about the filter memories, for N sections:
  // chainedFor_ == N when the chained form holds, idleFiniteFor_ == N when
  // the sections beyond N are finite (0: not known). Whatever changes the
  // memories otherwise forgets it.
  void ForgetBlockChecks() noexcept {
    chainedFor_ = 0;
    idleFiniteFor_ = 0;
  }
  void InvalidateStaged() noexcept {
    stagedPieces_[0] = 0;
    stagedPieces_[1] = 0;
  }

  // Everything UpdateModulation computes, before it is stored.
  static constexpr int kPieces = 6;
  struct StagedUpdate {
    double rate, depth, shaped, qLeft, frequencyLeft, qRight, frequencyRight;
    double phase, g;
    double omegaLeft, omegaRight;
#if LUMETA_SSE2
    // Stages of the two channels' sine and cosine, lane 0 left.
    alignas(16) double reducedHi[2];
    alignas(16) double reducedLo[2];
    alignas(16) double quadrant[2];
    alignas(16) double kernelSin[2];
    alignas(16) double kernelCos[2];
#else
    SinCosPair sinCosLeft, sinCosRight;
#endif
    AllpassChain::Coefficients left, right;
  };
  void UpdateModulation() noexcept {
    while (stagedPieces_[front_] < kPieces) ComputePiece();
    CommitUpdate();
  }
  void Tick() noexcept {
    if (updateCountdown_ > 0) {
      --updateCountdown_;
    } else {
      UpdateModulation();
    }
  }
  template <int N>
  void ProcessBlockOf(const double* inLeft, const double* inRight, double* outLeft, double* outRight,
                      int frames) noexcept;
  template <int N>
  bool ChainedMemory() const noexcept;
  template <int N>
  bool IdleNonFinite() const noexcept;
  template <int N, bool Chained>
  void RunFrames(const double* inLeft, const double* inRight, double* outLeft, double* outRight, int frames) noexcept;
  void ComputePiece() noexcept;
  void ComputePieceInline() noexcept;
  void CommitUpdate() noexcept;
  void CommitModulation() noexcept;
  void FinishPieces() noexcept;
  void UpdateBaseFrequencies() noexcept;

  double sweepTable_[kSweepSize];
  double sampleRate_ = 44100.0;
  double phase_ = 1.0;
  double sweepMultiplier_ = 0.0;
  StereoAllpassChain chains_;  // chainLeft and chainRight
  ParamSmoother rateSmoother_;
  ParamSmoother depthSmoother_;
  ParamSmoother shapedSmoother_;
  ParamSmoother qLeft_;
  ParamSmoother qRight_;
  ParamSmoother frequencyLeft_;
  ParamSmoother frequencyRight_;
  ParamSmoother feedbackLeft_;
  ParamSmoother feedbackRight_;
  int updateReload_ = 7;
  int updateCountdown_ = 0;
  int stageIndex_ = 0;
  double outputLeft_ = 0.0;
  double outputRight_ = 0.0;
  double dryGain_ = 0.0;
  double wetGain_ = 0.0;
  double shapedFrequency_ = 0.0;
  double baseFrequencyRight_ = 0.0;
  double baseFrequencyLeft_ = 0.0;
  double qTarget_ = 0.0;
  double feedbackTarget_ = -0.94;
  double rateTarget_ = 0.3;
  double depthTarget_ = 1.0;
  // staged_[front_] is the next update, the other slot the one after it;
  // stagedPieces_ counts the valid pieces of each.
  int stagedPieces_[2] = {0, 0};
  int front_ = 0;
  int chainedFor_ = 0;
  int idleFiniteFor_ = 0;
  StagedUpdate staged_[2] = {};
};

}  // namespace lumeta

#include "dsp/PhaserEngine.h"

#include <cmath>

#include "dsp/PortableMath.h"

// The frame loop's helpers are forced inline: a call there would send the
// recursion's running value through memory at any optimisation level.
#if defined(__GNUC__)
#define LUMETA_ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define LUMETA_ALWAYS_INLINE inline
#endif

namespace lumeta {

namespace {

// [0, 1]; NaN counts as 0.
double Clamp01(double x) noexcept {
  if (!(x > 0.0)) return 0.0;
  return x > 1.0 ? 1.0 : x;
}

// trunc(v) limited to 0..last; v is never negative or NaN with clamped
// setters, the limits only guard the tables.
int TableIndex(double v, int last) noexcept {
  if (!(v > 0.0)) return 0;
  if (v >= static_cast<double>(last)) return last;
  return static_cast<int>(v);
}

}  // namespace

const double PhaserEngine::kRateTable[kRateSize] = {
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

PhaserEngine::PhaserEngine() noexcept {
  // sampleRate 44100 and phase 1.0 come from the member initialisers.
  double x = 1.0;
  for (int i = 0; i < kSweepSize; ++i) {
    x = x * 1.0048168;
    sweepTable_[i] = x;
  }
  // Chains and smoothers (state 0), updateReload 7, updateCountdown 0,
  // stageIndex 0 and the outputs are set by their initialisers.
  const SinCosPair quarter = PortableMath::SinCos(0.7854);
  dryGain_ = quarter.sin;
  wetGain_ = quarter.cos;
  shapedFrequency_ = PortableMath::Pow(0.0, 1.06);
  baseFrequencyRight_ = 32.0 * 4.5351473922902495e-05;  // 32 x 2 / 44100
  baseFrequencyLeft_ = 0.95 * baseFrequencyRight_;
  feedbackTarget_ = -0.94;
  rateTarget_ = 0.3;
  depthTarget_ = 1.0;
  qTarget_ = SpreadToQ(1.0);
  UpdateModulation();
}

double PhaserEngine::SpreadToQ(double x) noexcept {
  return 0.985973 * (5.50989 * PortableMath::Pow(x, 4.0) - 17.2735 * PortableMath::Pow(x, 3.0) +
                     20.8696 * PortableMath::Pow(x, 2.0) -
                     12.6558 * x + 3.95072);
}

void PhaserEngine::UpdateBaseFrequencies() noexcept {
  baseFrequencyRight_ = 32.0 * PortableMath::Exp2(9.42849 * shapedFrequency_) * 2.0 / sampleRate_;
  baseFrequencyLeft_ = 0.95 * baseFrequencyRight_;
}

void PhaserEngine::Reset(double sampleRate) noexcept {
  // A rate of 450 Hz or less, or a non-finite one, keeps the previous rate.
  if (std::isfinite(sampleRate) && sampleRate > 450.0) sampleRate_ = sampleRate;
  UpdateBaseFrequencies();
  phase_ = 0.0;
  chains_.Reset(sampleRate_);
  updateCountdown_ = 0;
  outputLeft_ = 0.0;
  outputRight_ = 0.0;
  InvalidateStaged();
  ForgetBlockChecks();
  UpdateModulation();
}

void PhaserEngine::SetFrequency(double x) noexcept {
  shapedFrequency_ = PortableMath::Pow(Clamp01(x), 1.06);
  UpdateBaseFrequencies();
  InvalidateStaged();
}

void PhaserEngine::SetSpread(double x) noexcept {
  qTarget_ = SpreadToQ(Clamp01(x));
  InvalidateStaged();
}

void PhaserEngine::SetFeedback(double amount) noexcept {
  if (std::isfinite(amount)) feedbackTarget_ = amount;
}

void PhaserEngine::SetRate(double x) noexcept {
  rateTarget_ = Clamp01(x);
  InvalidateStaged();
}

void PhaserEngine::SetDepth(double x) noexcept {
  depthTarget_ = Clamp01(x);
  InvalidateStaged();
}

void PhaserEngine::RestartSweep() noexcept {
  phase_ = 0.0;
  InvalidateStaged();
}

void PhaserEngine::SetMixGains(double wet, double dry) noexcept {
  if (!std::isfinite(wet) || !std::isfinite(dry)) return;
  wetGain_ = wet;
  dryGain_ = dry;
}

// Everything UpdateModulation computes after reloading its countdown (the
// three smoother steps, the rate lookup, the phase advance and wrap, the
// sweep multiplier and both channels' coefficients), computed in pieces
// without storing anything but staged_; the countdown reload and the stores
// are in CommitUpdate.
void PhaserEngine::ComputePiece() noexcept { ComputePieceInline(); }

LUMETA_ALWAYS_INLINE void PhaserEngine::ComputePieceInline() noexcept {
  // The next update starts from the committed states; the one after it
  // from the next one's, exactly as if that had been committed.
  const bool ahead = stagedPieces_[front_] >= kPieces;
  const int slot = ahead ? front_ ^ 1 : front_;
  StagedUpdate& u = staged_[slot];
  const StagedUpdate& from = staged_[front_];
  switch (stagedPieces_[slot]) {
    case 0: {
      u.rate = rateSmoother_.NextFrom(rateTarget_, ahead ? from.rate : rateSmoother_.state);
      u.depth = depthSmoother_.NextFrom(depthTarget_, ahead ? from.depth : depthSmoother_.state);
      u.shaped = shapedSmoother_.NextFrom(shapedFrequency_, ahead ? from.shaped : shapedSmoother_.state);
      const double rateValue = kRateTable[TableIndex(u.rate * 127.0, kRateSize - 1)];
      const double span = (1.0 - u.shaped) * u.depth * 1359.0;
      double phase = (ahead ? from.phase : phase_) + 900.0 / sampleRate_ * rateValue;
      if (phase >= 1.0) phase -= 2.0;
      u.phase = phase;
      u.g = sweepTable_[TableIndex(std::fabs(phase) * span, kSweepSize - 1)];
      break;
    }
    case 1: {
      const double minF = chains_.MinFrequency();
      const double maxF = chains_.MaxFrequency();
      const double scale = chains_.RadiansScale();
      u.qLeft = qLeft_.NextFrom(qTarget_, ahead ? from.qLeft : qLeft_.state);
      u.frequencyLeft = frequencyLeft_.NextFrom(baseFrequencyLeft_, ahead ? from.frequencyLeft : frequencyLeft_.state);
      u.left.d = AllpassChain::ClampFrequency(u.frequencyLeft, u.g, minF, maxF);
      u.omegaLeft = AllpassChain::Omega(u.left.d, scale);
      u.qRight = qRight_.NextFrom(qTarget_, ahead ? from.qRight : qRight_.state);
      u.frequencyRight =
          frequencyRight_.NextFrom(baseFrequencyRight_, ahead ? from.frequencyRight : frequencyRight_.state);
      u.right.d = AllpassChain::ClampFrequency(u.frequencyRight, u.g, minF, maxF);
      u.omegaRight = AllpassChain::Omega(u.right.d, scale);
      break;
    }
#if LUMETA_DSP_SSE2
    // PortableMath::SinCos2 in its stages, one per frame. omega lies in
    // 0..pi (d is clamped), so the general argument check is not needed.
    case 2: {
      const PortableMathDetail::Reduced2 r = PortableMathDetail::Reduce2(_mm_set_pd(u.omegaRight, u.omegaLeft));
      _mm_store_pd(u.reducedHi, r.hi);
      _mm_store_pd(u.reducedLo, r.lo);
      _mm_store_pd(u.quadrant, r.fn);
      break;
    }
    case 3:
      _mm_store_pd(u.kernelSin, PortableMathDetail::KernelSin2(_mm_load_pd(u.reducedHi), _mm_load_pd(u.reducedLo)));
      break;
    case 4:
      _mm_store_pd(u.kernelCos, PortableMathDetail::KernelCos2(_mm_load_pd(u.reducedHi), _mm_load_pd(u.reducedLo)));
      break;
#else
    case 2:
      PortableMath::SinCos2(u.omegaLeft, u.omegaRight, u.sinCosLeft, u.sinCosRight);
      break;
    case 3:
    case 4:
      break;
#endif
    default: {
#if LUMETA_DSP_SSE2
      __m128d sines, cosines;
      PortableMathDetail::Quadrant2(_mm_load_pd(u.kernelSin), _mm_load_pd(u.kernelCos), _mm_load_pd(u.quadrant),
                                    sines, cosines);
      // AllpassChain::FromSinCos on both channels in one register.
      const __m128d one = _mm_set1_pd(1.0);
      const __m128d two = _mm_set1_pd(2.0);
      const __m128d alpha = _mm_div_pd(sines, _mm_mul_pd(two, _mm_set_pd(u.qRight, u.qLeft)));
      const __m128d denominator = _mm_add_pd(one, alpha);
      double coefA[2], coefB[2];
      _mm_storeu_pd(coefA, _mm_div_pd(_mm_sub_pd(one, alpha), denominator));
      _mm_storeu_pd(coefB,
                    _mm_div_pd(_mm_mul_pd(two, cosines), denominator));
      u.left.a = coefA[0];
      u.left.b = coefB[0];
      u.right.a = coefA[1];
      u.right.b = coefB[1];
#else
      u.left = AllpassChain::FromSinCos(u.left.d, u.sinCosLeft.sin, u.sinCosLeft.cos, u.qLeft);
      u.right = AllpassChain::FromSinCos(u.right.d, u.sinCosRight.sin, u.sinCosRight.cos, u.qRight);
#endif
      break;
    }
  }
  ++stagedPieces_[slot];
}

void PhaserEngine::CommitUpdate() noexcept {
  CommitModulation();
  chains_.StoreCoefficients(staged_[front_].left, staged_[front_].right);
  stagedPieces_[front_] = 0;
  front_ ^= 1;
}

// CommitUpdate without the chains' part.
LUMETA_ALWAYS_INLINE void PhaserEngine::CommitModulation() noexcept {
  const StagedUpdate& u = staged_[front_];
  updateCountdown_ = updateReload_;
  rateSmoother_.state = u.rate;
  depthSmoother_.state = u.depth;
  shapedSmoother_.state = u.shaped;
  phase_ = u.phase;
  sweepMultiplier_ = u.g;
  qLeft_.state = u.qLeft;
  frequencyLeft_.state = u.frequencyLeft;
  qRight_.state = u.qRight;
  frequencyRight_.state = u.frequencyRight;
}

void PhaserEngine::FinishPieces() noexcept {
  while (stagedPieces_[front_] < kPieces) ComputePiece();
}

// The block path. Everything a frame needs is loaded into locals once per
// run of frames between two coefficient updates and stored back after it;
// with the run's section count a template argument, the sections are
// unrolled and the locals live in registers at any optimisation level.
// The arithmetic and its order are those of ProcessFrame.

void PhaserEngine::ProcessBlock(const double* inLeft, const double* inRight, double* outLeft, double* outRight,
                                int frames) noexcept {
  if (frames < 1) return;
  switch (stageIndex_) {
    case 0: ProcessBlockOf<1>(inLeft, inRight, outLeft, outRight, frames); break;
    case 1: ProcessBlockOf<2>(inLeft, inRight, outLeft, outRight, frames); break;
    case 2: ProcessBlockOf<3>(inLeft, inRight, outLeft, outRight, frames); break;
    case 3: ProcessBlockOf<4>(inLeft, inRight, outLeft, outRight, frames); break;
    case 4: ProcessBlockOf<5>(inLeft, inRight, outLeft, outRight, frames); break;
    default: ProcessBlockOf<6>(inLeft, inRight, outLeft, outRight, frames); break;
  }
}

template <int N>
void PhaserEngine::ProcessBlockOf(const double* inLeft, const double* inRight, double* outLeft, double* outRight,
                                  int frames) noexcept {
  // Until the chained form holds (two processed frames after a change of
  // the section count or a reset), pairs of frames take the general form.
  int done = 0;
  while (done < frames && chainedFor_ != N && !ChainedMemory<N>()) {
    chainedFor_ = 0;  // these frames change the memories
    const int n = frames - done < 2 ? frames - done : 2;
    RunFrames<N, false>(inLeft + done, inRight + done, outLeft + done, outRight + done, n);
    done += n;
  }
  if (done < frames) {
    RunFrames<N, true>(inLeft + done, inRight + done, outLeft + done, outRight + done, frames - done);
    chainedFor_ = N;  // a chained run keeps the chained form
  }
}

#if LUMETA_DSP_SSE2

// Once sections 1..N have run together for two frames, each section's
// previous inputs x1, x2 are the bits of the section before it's previous
// outputs y1, y2 (section k's input is section k-1's output). Then the run
// can keep one copy of each (2 + 2N registers instead of 4N + 1, lastOutput
// being the last section's y1) and compute exactly the same.
// After a change of the section count, a reset or a mend the copies may
// differ, and the run keeps all four.
template <int N>
bool PhaserEngine::ChainedMemory() const noexcept {
  const StereoAllpassChain& c = chains_;
  __m128i same = _mm_set1_epi32(-1);
  for (int k = 1; k < N; ++k) {
    const StereoAllpassChain::Section& s = c.sections_[k];
    const StereoAllpassChain::Section& before = c.sections_[k - 1];
    same = _mm_and_si128(same, _mm_cmpeq_epi32(_mm_castpd_si128(_mm_load_pd(s.x1.v)),
                                               _mm_castpd_si128(_mm_load_pd(before.y1.v))));
    same = _mm_and_si128(same, _mm_cmpeq_epi32(_mm_castpd_si128(_mm_load_pd(s.x2.v)),
                                               _mm_castpd_si128(_mm_load_pd(before.y2.v))));
  }
  // The feedback's lastOutput is then the last section's y1.
  same = _mm_and_si128(same, _mm_cmpeq_epi32(_mm_castpd_si128(_mm_load_pd(c.lastOutput_.v)),
                                             _mm_castpd_si128(_mm_load_pd(c.sections_[N - 1].y1.v))));
  return _mm_movemask_epi8(same) == 0xFFFF;
}

template <int N>
bool PhaserEngine::IdleNonFinite() const noexcept {
  const StereoAllpassChain& c = chains_;
  __m128d sum = _mm_setzero_pd();
  for (int k = N; k < AllpassChain::kMaxSections; ++k) {
    const StereoAllpassChain::Section& s = c.sections_[k];
    sum = _mm_add_pd(sum, _mm_add_pd(_mm_add_pd(_mm_load_pd(s.x1.v), _mm_load_pd(s.x2.v)),
                                     _mm_add_pd(_mm_load_pd(s.y1.v), _mm_load_pd(s.y2.v))));
  }
  return _mm_movemask_pd(_mm_cmpeq_pd(_mm_sub_pd(sum, sum), _mm_setzero_pd())) != 3;
}

namespace {
// Two doubles of the object as one register, read with one 8-byte load
// each. The previous run stored the feedback states with 8-byte stores;
// a 16-byte load over them (which the compiler makes of _mm_set_pd on
// neighbouring fields) cannot take its data from those stores while they
// are still queued and waits until they reach the cache, on the feedback
// recursion's path: about 10 ns per call, for any block length.
LUMETA_ALWAYS_INLINE __m128d LoadLanes(const double& left, const double& right) noexcept {
  return _mm_loadh_pd(_mm_load_sd(&left), &right);
}
}  // namespace

template <int N, bool Chained>
LUMETA_ALWAYS_INLINE void PhaserEngine::RunFrames(const double* inLeft, const double* inRight, double* outLeft,
                                                  double* outRight, int frames) noexcept {
  StereoAllpassChain& c = chains_;
  __m128d a = _mm_load_pd(c.coefA_.v);
  __m128d b = _mm_load_pd(c.coefB_.v);
  // The feedback's last output for unchained runs (load reads it); a
  // chained run takes it from the last section's y1 instead.
  __m128d last = _mm_setzero_pd();
  int countdown = updateCountdown_;
  // Each two frames' outputs as one 16-byte store per channel: half the
  // stores, which a call leaves queued for the lock's release to wait on.
  // It needs one more register across a frame, which the six-section
  // frame has not got to spare, and there a call's fixed cost matters least.
  constexpr bool kPairedStores = N <= 3;
  // Two sets of registers per memory, used in alternating roles: a frame
  // writes its new x1 and y1 over the old x2 and y2, and the next frame
  // reads them the other way round. So no value moves between registers
  // from one frame to the next; two frames make one loop turn.
  __m128d x1[N], x2[N], y1[N], y2[N];
  // Reads the memories (and lastOutput) into registers: at the start and
  // after a mend.
  auto load = [&](__m128d(&ax)[N], __m128d(&bx)[N], __m128d(&ay)[N], __m128d(&by)[N])
                  __attribute__((always_inline)) {
#pragma GCC unroll 6
    for (int k = 0; k < N; ++k) {
      ax[k] = _mm_load_pd(c.sections_[k].x1.v);
      bx[k] = _mm_load_pd(c.sections_[k].x2.v);
      ay[k] = _mm_load_pd(c.sections_[k].y1.v);
      by[k] = _mm_load_pd(c.sections_[k].y2.v);
    }
    if (!Chained) last = _mm_load_pd(c.lastOutput_.v);
  };
  load(x1, x2, y1, y2);
  // The feedback smoothers' step s = inputCoef x target + stateCoef x s,
  // with its first product the same in every frame of the run.
  const __m128d fbDrive =
      _mm_mul_pd(LoadLanes(feedbackLeft_.inputCoef, feedbackRight_.inputCoef), _mm_set1_pd(feedbackTarget_));
  const __m128d fbKeep = LoadLanes(feedbackLeft_.stateCoef, feedbackRight_.stateCoef);
  __m128d fb = LoadLanes(feedbackLeft_.state, feedbackRight_.state);
  const __m128d wet = _mm_set1_pd(wetGain_);
  const __m128d dry = _mm_set1_pd(dryGain_);
  const __m128d zero = _mm_setzero_pd();
  const __m128d minusOne = _mm_set1_pd(-1.0);
  const __m128d one = _mm_set1_pd(1.0);
  __m128d out = _mm_set_pd(outputRight_, outputLeft_);
  // Whether a section that does not run holds a non-finite memory: the
  // mend at each update looks at those too.
  bool idleNonFinite = idleFiniteFor_ != N && IdleNonFinite<N>();

  // The memories in their roles at the start of a frame: ax, ay hold x1
  // and y1, bx, by x2 and y2.
  auto store = [&](__m128d(&ax)[N], __m128d(&bx)[N], __m128d(&ay)[N], __m128d(&by)[N])
                   __attribute__((always_inline)) {
#pragma GCC unroll 6
    for (int k = 0; k < N; ++k) {
      _mm_store_pd(c.sections_[k].x1.v, Chained && k > 0 ? ay[k - 1] : ax[k]);
      _mm_store_pd(c.sections_[k].x2.v, Chained && k > 0 ? by[k - 1] : bx[k]);
      _mm_store_pd(c.sections_[k].y1.v, ay[k]);
      _mm_store_pd(c.sections_[k].y2.v, by[k]);
    }
    _mm_store_pd(c.lastOutput_.v, Chained ? ay[N - 1] : last);
  };
  // Exchanges the two sets of registers, for a frame that does not run the
  // filters and after an odd frame at the end.
  auto swapRoles = [](__m128d(&ax)[N], __m128d(&bx)[N], __m128d(&ay)[N], __m128d(&by)[N])
                       __attribute__((always_inline)) {
#pragma GCC unroll 6
    for (int k = 0; k < N; ++k) {
      const __m128d tx = ax[k];
      ax[k] = bx[k];
      bx[k] = tx;
      const __m128d ty = ay[k];
      ay[k] = by[k];
      by[k] = ty;
    }
  };
  // UpdateModulation at the start of a frame, on the memories in registers.
  auto update = [&](__m128d(&ax)[N], __m128d(&bx)[N], __m128d(&ay)[N], __m128d(&by)[N])
                    __attribute__((always_inline)) {
    if (stagedPieces_[front_] < kPieces) FinishPieces();
    // The mend: the plain sum of the memories is finite when they all are
    // (an overflow only sends it to the exact test of ClearNonFinite).
    __m128d sum = Chained ? zero : last;
#pragma GCC unroll 6
    for (int k = 0; k < N; ++k) {
      sum = _mm_add_pd(sum, _mm_add_pd(ay[k], by[k]));
      if (!Chained || k == 0) sum = _mm_add_pd(sum, _mm_add_pd(ax[k], bx[k]));
    }
    if (idleNonFinite || _mm_movemask_pd(_mm_cmpeq_pd(_mm_sub_pd(sum, sum), zero)) != 3) {
      store(ax, bx, ay, by);
      c.ClearNonFinite();
      idleNonFinite = IdleNonFinite<N>();
      chainedFor_ = 0;
      load(ax, bx, ay, by);
    }
    CommitModulation();
    countdown = updateReload_;
    const StagedUpdate& u = staged_[front_];
    c.clampedFrequency_[StereoAllpassChain::kLeft] = u.left.d;
    c.clampedFrequency_[StereoAllpassChain::kRight] = u.right.d;
    a = _mm_set_pd(u.right.a, u.left.a);
    b = _mm_set_pd(u.right.b, u.left.b);
    stagedPieces_[front_] = 0;
    front_ ^= 1;
  };

  // One frame with x1, y1 in new1 / newY1's registers... see above: ax, ay
  // hold x1 and y1 on entry, bx, by x2 and y2; on exit bx, by hold the new
  // x1 and y1. Chained runs use x only for section 1.
  auto frame = [&](int i, __m128d(&ax)[N], __m128d(&bx)[N], __m128d(&ay)[N], __m128d(&by)[N])
                   __attribute__((always_inline)) {
    if (countdown > 0) {
      --countdown;
    } else {
      update(ax, bx, ay, by);
    }
    __m128d x = _mm_loadh_pd(_mm_load_sd(inLeft + i), inRight + i);
    if (_mm_movemask_pd(_mm_cmpeq_pd(x, zero)) == 3) {
      // Silent frame: the filters and the feedback smoothers stand still;
      // the roles are swapped by hand, as the next frame expects.
      out = zero;
      swapRoles(ax, bx, ay, by);
      if (PiecesMissing()) ComputePieceInline();
      return;
    }
    // A non-finite sample counts as 0: x - x is 0 exactly when x is finite.
    x = _mm_and_pd(x, _mm_cmpeq_pd(_mm_sub_pd(x, x), zero));
    fb = _mm_add_pd(fbDrive, _mm_mul_pd(fbKeep, fb));
    __m128d u = _mm_add_pd(_mm_mul_pd(fb, Chained ? ay[N - 1] : last), x);
    if (Chained) {
      __m128d px1 = ax[0];
      __m128d px2 = bx[0];
      bx[0] = u;
#pragma GCC unroll 6
      for (int k = 0; k < N; ++k) {
        const __m128d oy1 = ay[k];
        const __m128d oy2 = by[k];
        const __m128d y =
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(b, _mm_sub_pd(oy1, px1)), _mm_mul_pd(a, _mm_sub_pd(u, oy2))), px2);
        px1 = oy1;
        px2 = oy2;
        by[k] = y;
        u = y;
      }
    } else {
#pragma GCC unroll 6
      for (int k = 0; k < N; ++k) {
        const __m128d y = _mm_add_pd(
            _mm_add_pd(_mm_mul_pd(b, _mm_sub_pd(ay[k], ax[k])), _mm_mul_pd(a, _mm_sub_pd(u, by[k]))), bx[k]);
        bx[k] = u;
        by[k] = y;
        u = y;
      }
    }
    if (!Chained) last = u;
    // Limit: maxpd returns its second operand for a NaN, so NaN gives -1
    // as with fmin and fmax.
    out = _mm_min_pd(_mm_max_pd(_mm_add_pd(_mm_mul_pd(u, wet), _mm_mul_pd(x, dry)), minusOne), one);
    if (PiecesMissing()) ComputePieceInline();
  };
  auto storeOne = [&](int at) __attribute__((always_inline)) {
    _mm_store_sd(outLeft + at, out);
    _mm_storeh_pd(outRight + at, out);
  };
  int i = 0;
  for (; i + 1 < frames; i += 2) {
    if constexpr (kPairedStores) {
      frame(i, x1, x2, y1, y2);
      const __m128d first = out;
      frame(i + 1, x2, x1, y2, y1);
      _mm_storeu_pd(outLeft + i, _mm_unpacklo_pd(first, out));
      _mm_storeu_pd(outRight + i, _mm_unpackhi_pd(first, out));
    } else {
      frame(i, x1, x2, y1, y2);
      storeOne(i);
      frame(i + 1, x2, x1, y2, y1);
      storeOne(i + 1);
    }
  }
  if (i < frames) {
    frame(i, x1, x2, y1, y2);
    storeOne(i);
    swapRoles(x1, x2, y1, y2);
  }
  store(x1, x2, y1, y2);
  // The sections that did not run are as they were: finite if they were.
  idleFiniteFor_ = idleNonFinite ? 0 : N;
  _mm_store_pd(c.coefA_.v, a);
  _mm_store_pd(c.coefB_.v, b);
  updateCountdown_ = countdown;
  double fbLanes[2];
  _mm_storeu_pd(fbLanes, fb);
  feedbackLeft_.state = fbLanes[0];
  feedbackRight_.state = fbLanes[1];
  double outLanes[2];
  _mm_storeu_pd(outLanes, out);
  outputLeft_ = outLanes[0];
  outputRight_ = outLanes[1];
}

#else

template <int N>
bool PhaserEngine::ChainedMemory() const noexcept {
  return false;
}

template <int N>
bool PhaserEngine::IdleNonFinite() const noexcept {
  return false;
}

// Without SSE2 the frames go one by one through ProcessFrame.
template <int N, bool Chained>
void PhaserEngine::RunFrames(const double* inLeft, const double* inRight, double* outLeft, double* outRight,
                             int frames) noexcept {
  for (int i = 0; i < frames; ++i) {
    const StereoFrame f = ProcessFrame(inLeft[i], inRight[i]);
    outLeft[i] = f.left;
    outRight[i] = f.right;
  }
}

#endif

}  // namespace lumeta

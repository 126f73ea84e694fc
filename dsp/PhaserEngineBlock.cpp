#include "dsp/PhaserEngine.h"
#include "dsp/PhaserEngineUpdate.h"
#include "math/Sse2.h"

namespace lumeta {

// The block kernel's call for the pieces still missing at an update. It is
// defined beside the kernel, the one caller, because the 32-bit build
// allocates the kernel's registers differently when it cannot see this body.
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

#if LUMETA_SSE2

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

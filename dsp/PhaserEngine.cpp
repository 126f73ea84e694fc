/*
 * Holds the parts of the phaser that run outside the per-frame path: construction, reset,
 * parameter setters, snapshots and the commit of a finished coefficient update. Setters only store
 * clamped targets or gains, and the next update or frame picks them up. Those that change an input
 * of the precomputed updates also discard the staged pieces, which the update then computes again.
 */
#include "dsp/PhaserEngine.h"

#include <cmath>
#include <cstring>

#include "dsp/PhaserEngineUpdate.h"
#include "math/PortableMath.h"

namespace lumeta {

namespace {

// [0, 1]; NaN counts as 0.
double Clamp01(double x) noexcept {
  // The negated test is what catches NaN; x <= 0.0 would let it through.
  if (!(x > 0.0)) return 0.0;
  return x > 1.0 ? 1.0 : x;
}

}  // namespace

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
  // 0.7854 is about a quarter of pi, so both gains start near 0.707.
  dryGain_ = quarter.sin;
  wetGain_ = quarter.cos;
  shapedFrequency_ = PortableMath::Pow(0.0, 1.06);
  baseFrequencyRight_ = 32.0 * 4.5351473922902495e-05;  // 32 x 2 / 44100
  baseFrequencyLeft_ = 0.95 * baseFrequencyRight_;
  feedbackTarget_ = -0.94;
  rateTarget_ = 0.3;
  depthTarget_ = 1.0;
  qTarget_ = SpreadToQ(1.0);
  // Runs after the targets are set, because it steps the smoothers towards them.
  UpdateModulation();
}

double PhaserEngine::SpreadToQ(double x) noexcept {
  // Falls steadily over [0, 1]; the middle, x = 0.5, gives a Q of about 1.01.
  return 0.985973 * (5.50989 * PortableMath::Pow(x, 4.0) - 17.2735 * PortableMath::Pow(x, 3.0) +
                     20.8696 * PortableMath::Pow(x, 2.0) -
                     12.6558 * x + 3.95072);
}

void PhaserEngine::UpdateBaseFrequencies() noexcept {
  // Freq 0 gives 32 Hz and Freq 1 about 22050 Hz; x 2 / sampleRate_ makes that a fraction of half
  // the rate, about 1.0 at 44100.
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
  // The staged pieces rest on the old rate and phase, so they must go before UpdateModulation
  // commits a slot.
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
  // Nothing staged depends on the feedback target, which is smoothed per frame, so no pieces are
  // discarded.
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
  // Tests both gains before storing either, so the pair never changes by half.
  if (!std::isfinite(wet) || !std::isfinite(dry)) return;
  wetGain_ = wet;
  dryGain_ = dry;
}

PhaserEngine::State PhaserEngine::Snapshot() const noexcept {
  State s;
  std::memcpy(s.sweepTable, sweepTable_, sizeof s.sweepTable);
  s.phase = phase_;
  s.sweepMultiplier = sweepMultiplier_;
  s.updateCountdown = updateCountdown_;
  s.stageIndex = stageIndex_;
  s.shapedFrequency = shapedFrequency_;
  s.baseFrequencyLeft = baseFrequencyLeft_;
  s.baseFrequencyRight = baseFrequencyRight_;
  s.qTarget = qTarget_;
  s.feedbackTarget = feedbackTarget_;
  s.rateTarget = rateTarget_;
  s.depthTarget = depthTarget_;
  s.wetGain = wetGain_;
  s.dryGain = dryGain_;
  s.chainLeft = chains_.Channel(StereoAllpassChain::kLeft);
  s.chainRight = chains_.Channel(StereoAllpassChain::kRight);
  s.outputLeft = outputLeft_;
  s.outputRight = outputRight_;
  return s;
}

// One piece of an update (dsp/PhaserEngineUpdate.h) as a call, for the
// callers outside the frame loops.
void PhaserEngine::ComputePiece() noexcept { ComputePieceInline(); }

void PhaserEngine::CommitUpdate() noexcept {
  CommitModulation();
  chains_.StoreCoefficients(staged_[front_].left, staged_[front_].right);
  // Empties the used slot before the flip; the other slot keeps its pieces, so with 4 of 6 done
  // the next update lacks only 2.
  stagedPieces_[front_] = 0;
  front_ ^= 1;
}

}  // namespace lumeta

#include "dsp/PhaserEngine.h"

#include <cmath>

#include "dsp/PortableMath.h"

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
  stagedPieces_ = 0;
  UpdateModulation();
}

void PhaserEngine::SetFrequency(double x) noexcept {
  shapedFrequency_ = PortableMath::Pow(Clamp01(x), 1.06);
  UpdateBaseFrequencies();
  stagedPieces_ = 0;
}

void PhaserEngine::SetSpread(double x) noexcept {
  qTarget_ = SpreadToQ(Clamp01(x));
  stagedPieces_ = 0;
}

void PhaserEngine::SetFeedback(double amount) noexcept {
  if (std::isfinite(amount)) feedbackTarget_ = amount;
}

void PhaserEngine::SetRate(double x) noexcept {
  rateTarget_ = Clamp01(x);
  stagedPieces_ = 0;
}

void PhaserEngine::SetDepth(double x) noexcept {
  depthTarget_ = Clamp01(x);
  stagedPieces_ = 0;
}

void PhaserEngine::RestartSweep() noexcept {
  phase_ = 0.0;
  stagedPieces_ = 0;
}

void PhaserEngine::SetMixGains(double wet, double dry) noexcept {
  if (!std::isfinite(wet) || !std::isfinite(dry)) return;
  wetGain_ = wet;
  dryGain_ = dry;
}

// UpdateModulation steps 2 to 8, computed in pieces without storing
// anything but staged_ (step 1, the countdown reload, and the stores are in
// CommitUpdate).
void PhaserEngine::ComputePiece() noexcept {
  StagedUpdate& u = staged_;
  switch (stagedPieces_) {
    case 0: {
      u.rate = rateSmoother_.Next(rateTarget_);
      u.depth = depthSmoother_.Next(depthTarget_);
      u.shaped = shapedSmoother_.Next(shapedFrequency_);
      const double rateValue = kRateTable[TableIndex(u.rate * 127.0, kRateSize - 1)];
      const double span = (1.0 - u.shaped) * u.depth * 1359.0;
      double phase = phase_ + 900.0 / sampleRate_ * rateValue;
      if (phase >= 1.0) phase -= 2.0;
      u.phase = phase;
      u.g = sweepTable_[TableIndex(std::fabs(phase) * span, kSweepSize - 1)];
      const double minF = chains_.MinFrequency();
      const double maxF = chains_.MaxFrequency();
      const double scale = chains_.RadiansScale();
      u.qLeft = qLeft_.Next(qTarget_);
      u.frequencyLeft = frequencyLeft_.Next(baseFrequencyLeft_);
      u.left.d = AllpassChain::ClampFrequency(u.frequencyLeft, u.g, minF, maxF);
      u.omegaLeft = AllpassChain::Omega(u.left.d, scale);
      u.qRight = qRight_.Next(qTarget_);
      u.frequencyRight = frequencyRight_.Next(baseFrequencyRight_);
      u.right.d = AllpassChain::ClampFrequency(u.frequencyRight, u.g, minF, maxF);
      u.omegaRight = AllpassChain::Omega(u.right.d, scale);
      break;
    }
    case 1:
      u.sinCosLeft = PortableMath::SinCos(u.omegaLeft);
      break;
    case 2:
      u.sinCosRight = PortableMath::SinCos(u.omegaRight);
      break;
    default:
      u.left = AllpassChain::FromSinCos(u.left.d, u.sinCosLeft.sin, u.sinCosLeft.cos, u.qLeft);
      u.right = AllpassChain::FromSinCos(u.right.d, u.sinCosRight.sin, u.sinCosRight.cos, u.qRight);
      break;
  }
  ++stagedPieces_;
}

void PhaserEngine::CommitUpdate() noexcept {
  const StagedUpdate& u = staged_;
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
  chains_.StoreCoefficients(u.left, u.right);
  stagedPieces_ = 0;
}

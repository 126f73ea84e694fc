#include "product/core/LumetaSound.h"

#include "framework/IEditorLink.h"
#include "framework/IParameter.h"
#include "math/PortableMath.h"

#include <cmath>

namespace lumeta {

void LumetaSound::ParamChanged(const IParameter& parameter, int index) noexcept {
  double v = parameter.Value();
  switch (index) {
    case kMix: {
      dryShare_ = 1.0 - v;
      double theta = (1.0 - v) * 1.5708;
      const SinCosPair gains = PortableMath::SinCos(theta);
      engine_.SetMixGains(gains.cos, gains.sin);
      break;
    }
    case kStages:
      engine_.SetStageIndex(StageIndexOf(v));
      engine_.RestartSweep();
      break;
    case kFreq:
      freqSetting_ = v;
      engine_.SetFrequency(v);
      break;
    case kFeedback:
      feedbackSetting_ = v + 0.0000001;
      engine_.SetFeedback(feedbackSetting_ * 1.88 - 0.94);
      break;
    case kSpread:
      engine_.SetSpread(v);
      break;
    case kRate:
      engine_.SetRate(v);
      break;
    case kDepth:
      engine_.SetDepth(v);
      break;
    default:
      break;
  }
}

void LumetaSound::ResetState(double sampleRate) noexcept { engine_.Reset(sampleRate); }

void LumetaSound::RefreshIndicator() noexcept {
  engine_.SetFrequency(freqSetting_);
  double f = engine_.SampleRate() * 0.5 * engine_.SweepFrequency();
  double base = (PortableMath::Log10(f) / PortableMath::Log10(2.0) - 5.0) * 0.106062;
  // Below 32 Hz (possible at low sample rates) the base is negative and the
  // power has no real value; the bar then rests at its bottom instead of
  // receiving NaN.
  double value = base > 0.0 ? PortableMath::Pow(base, 0.96) : 0.0;
  if (!(value <= 1.0)) value = value > 1.0 ? 1.0 : 0.0;
  indicatorValue_ = value;
  if (indicatorEditor_) indicatorEditor_->PushValueToControl(static_cast<int>(std::trunc(indicatorControl_)), value);
  indicatorCountdown_ = 2048;
}

void LumetaSound::ProcessSamples(double** inputs, double** outputs, int frames) noexcept {
  if (frames < 1 || !inputs || !outputs) return;
  const double* inL = inputs[0];
  const double* inR = inputs[1];
  double* outL = outputs[0];
  double* outR = outputs[1];
  if (!inL || !inR || !outL || !outR) return;
  if (dryShare_ >= 1.0) {
    // Mix 0: the input passes bit for bit and the engine stands still.
    // dryShare cannot change during the call (the lock is held), so the
    // test per frame is made once.
    for (int i = 0; i < frames; ++i) {
      const double l = inL[i];
      const double r = inR[i];
      outL[i] = l;
      outR[i] = r;
    }
    return;
  }
  // Most calls end before the next refresh of the swept-frequency bar, and
  // then need neither the split below nor its bookkeeping.
  if (indicatorCountdown_ >= frames) {
    engine_.ProcessBlock(inL, inR, outL, outR, frames);
    indicatorCountdown_ -= frames;
    return;
  }
  ProcessAcrossRefresh(inL, inR, outL, outR, frames);
}

void LumetaSound::ProcessAcrossRefresh(const double* inL, const double* inR, double* outL, double* outR,
                                       int frames) noexcept {
  // Runs of frames up to the next refresh of the swept-frequency bar, which
  // comes after the frame that finds the countdown at 0 or below.
  int done = 0;
  while (done < frames) {
    const int untilRefresh = indicatorCountdown_ > 0.0 ? static_cast<int>(indicatorCountdown_) + 1 : 1;
    const int n = frames - done < untilRefresh ? frames - done : untilRefresh;
    engine_.ProcessBlock(inL + done, inR + done, outL + done, outR + done, n);
    done += n;
    if (n == untilRefresh) {
      RefreshIndicator();
      indicatorCountdown_ -= 1;
    } else {
      indicatorCountdown_ -= n;
    }
  }
}

}  // namespace lumeta

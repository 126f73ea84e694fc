#include "product/Lumeta.h"

#include "editor/IEditor.h"
#include "dsp/PortableMath.h"
#include "sys/ModuleHandle.h"
#include "sys/ThreadRules.h"
#include "product/FactoryPrograms.h"
#include "product/LumetaPanel.h"
#include "LumetaVersion.h"

#include <cmath>

namespace lumeta {

EffectIdentity LumetaIdentity() noexcept {
  EffectIdentity identity;
  identity.effectName = "Lumeta";
  identity.productName = "";
  identity.makerName = "Merovance";
  identity.version = LUMETA_VERSION_PACKED;
  identity.uniqueId = 0x7A4A4175;  // 'zJAu'
  identity.makerId = 0x52697A75;   // 'Rizu'
  identity.latency = 0;
  identity.handlesMidi = false;
  identity.usesStateChunks = false;
  identity.isInstrument = false;
  identity.bindingKind = 0;
  return identity;
}

void DefineLumetaParameters(IEffectBase& effect) noexcept {
  const char* names[] = {"Mix", "Stages", "Freq", "Feedback", "Spread", "Rate", "Depth"};
  const double defaults[] = {0.5, 3, 0.0, 0.5, 1.0, 0.29, 1.0};
  for (int i = 0; i < Lumeta::kParameterCount; ++i) {
    IParameter* parameter = effect.Param(i);
    if (!parameter) continue;
    if (i == Lumeta::kStages) {
      parameter->DefineInteger(names[i], defaults[i], 0, 5, "");
    } else {
      parameter->DefineContinuous(names[i], defaults[i], 0.0, 1.0, 0.01, "", 1.0);
    }
  }
}

Lumeta::Lumeta(audioMasterCallback hostCallback) noexcept
    : IEffectVST(hostCallback, kParameterCount, "1-1 2-2", 10, LumetaIdentity()) {
  DefineLumetaParameters(*this);
  PanelIndices indices;
  IEditor* editor = BuildLumetaPanel(this, GetModuleHandleValue(), indices);
  if (editor) {
    for (int k = 1; k <= 6; ++k) ringControls_[k - 1] = indices.ringControls[k];
    freqMaskControl_ = indices.freqMaskControl;
    depthMaskControl_ = indices.depthMaskControl;
    lfoMaskControl_ = indices.lfoMaskControl;
    AttachEditor(editor);
  }
  AddFactoryPrograms(*this);
}

void Lumeta::PushToControl(double controlIndex, double value) noexcept {
  if (Editor()) Editor()->PushValueToControl(static_cast<int>(controlIndex), value);
}

void Lumeta::UpdateRings() noexcept {
  double mix = Param(kMix)->Value();
  for (int k = 1; k <= 6; ++k) PushToControl(ringControls_[k - 1], k == stageIndex_ + 1 ? mix : 0.0);
}

void Lumeta::ParamChanged(int index) noexcept {
  LUMETA_CHECK_LOCK_HELD(Lock(), "Lumeta::ParamChanged");
  LockHold hold(Lock());
  IParameter* parameter = Param(index);
  if (!parameter) return;
  double v = parameter->Value();
  switch (index) {
    case kMix: {
      dryShare_ = 1.0 - v;
      double theta = (1.0 - v) * 1.5708;
      const SinCosPair gains = PortableMath::SinCos(theta);
      engine_.SetMixGains(gains.cos, gains.sin);
      UpdateRings();
      bool grayed = dryShare_ >= 1.0;
      if (Editor()) {
        for (int p = kStages; p <= kDepth; ++p) Editor()->SetParameterControlsGrayed(p, grayed);
      }
      break;
    }
    case kStages: {
      // A host's normalised value below 0 can bring a value far below the
      // range. The engine runs all six sections for any index outside
      // 0..5, so pinning to -1..6 before the truncation keeps that answer
      // and keeps the conversion defined.
      double pinned = v < -1.0 ? -1.0 : (v > 6.0 ? 6.0 : v);
      int s = static_cast<int>(pinned);
      stageIndex_ = s;
      engine_.SetStageIndex(s);
      engine_.RestartSweep();
      UpdateRings();
      break;
    }
    case kFreq:
      freqSetting_ = v;
      engine_.SetFrequency(v);
      PushToControl(freqMaskControl_, v);
      PushToControl(depthMaskControl_, (1.0 - v) * depthSetting_ + v);
      break;
    case kFeedback:
      feedbackSetting_ = v + 0.0000001;
      engine_.SetFeedback(feedbackSetting_ * 1.88 - 0.94);
      break;
    case kSpread:
      spreadSetting_ = v;
      engine_.SetSpread(v);
      break;
    case kRate:
      rateSetting_ = v;
      engine_.SetRate(v);
      break;
    case kDepth:
      depthSetting_ = v;
      engine_.SetDepth(v);
      PushToControl(depthMaskControl_, (1.0 - freqSetting_) * v + freqSetting_);
      break;
    default:
      break;
  }
}

void Lumeta::ResetState() noexcept {
  LUMETA_CHECK_LOCK_HELD(Lock(), "Lumeta::ResetState");
  LockHold hold(Lock());
  engine_.Reset(SampleRate());
}

void Lumeta::RefreshIndicator() noexcept {
  engine_.SetFrequency(freqSetting_);
  double f = engine_.SampleRate() * 0.5 * engine_.SweepFrequency();
  double base = (PortableMath::Log10(f) / PortableMath::Log10(2.0) - 5.0) * 0.106062;
  // Below 32 Hz (possible at low sample rates) the base is negative and the
  // power has no real value; the bar then rests at its bottom instead of
  // receiving NaN.
  double value = base > 0.0 ? PortableMath::Pow(base, 0.96) : 0.0;
  if (!(value <= 1.0)) value = value > 1.0 ? 1.0 : 0.0;
  indicatorValue_ = value;
  PushToControl(std::trunc(lfoMaskControl_), indicatorValue_);
  indicatorCountdown_ = 2048;
}

void Lumeta::ProcessSamples(double** inputs, double** outputs, int frames) noexcept {
  LUMETA_CHECK_LOCK_HELD(Lock(), "Lumeta::ProcessSamples");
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

void Lumeta::ProcessAcrossRefresh(const double* inL, const double* inR, double* outL, double* outR,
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

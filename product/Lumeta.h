#pragma once

#include "dsp/PhaserEngine.h"
#include "vst/IEffectVST.h"

namespace lumeta {

// The product: a stereo phaser. Turns parameter values into engine
// settings, keeps the panel's indicator pictures in step and runs the
// engine frame by frame.
class Lumeta : public IEffectVST {
 public:
  enum ParameterIndex { kMix = 0, kStages, kFreq, kFeedback, kSpread, kRate, kDepth, kParameterCount };

  explicit Lumeta(audioMasterCallback hostCallback) noexcept;

  void ResetState() noexcept override;          // [gui-thread, lock held]
  void ParamChanged(int index) noexcept override;  // [any-thread, lock held]
  void ProcessSamples(double** inputs, double** outputs, int frames) noexcept override;  // [audio-thread, lock held]

  const PhaserEngine& Engine() const noexcept { return engine_; }
  double IndicatorValue() const noexcept { return indicatorValue_; }
  double IndicatorCountdown() const noexcept { return indicatorCountdown_; }
  double DryShare() const noexcept { return dryShare_; }
  double FeedbackSetting() const noexcept { return feedbackSetting_; }
  int RingControl(int k) const noexcept { return static_cast<int>(ringControls_[k - 1]); }
  int FreqMaskControl() const noexcept { return static_cast<int>(freqMaskControl_); }
  int DepthMaskControl() const noexcept { return static_cast<int>(depthMaskControl_); }
  int LfoMaskControl() const noexcept { return static_cast<int>(lfoMaskControl_); }

 private:
  void UpdateRings() noexcept;
  void PushToControl(double controlIndex, double value) noexcept;
  void RefreshIndicator() noexcept;
  void ProcessAcrossRefresh(const double* inL, const double* inR, double* outL, double* outR, int frames) noexcept;

  double dryShare_ = 0.5;
  int stageIndex_ = 3;
  double freqSetting_ = 0.0;
  double feedbackSetting_ = 0.5;
  double spreadSetting_ = 1.0;
  double rateSetting_ = 0.3;
  double depthSetting_ = 1.0;
  // Editor control indices, kept as doubles and truncated when used; -1
  // (no control) until the panel is built.
  double ringControls_[6] = {-1, -1, -1, -1, -1, -1};
  double freqMaskControl_ = -1;
  double depthMaskControl_ = -1;
  double lfoMaskControl_ = -1;
  double indicatorValue_ = 0.0;
  double indicatorCountdown_ = 0.0;
  PhaserEngine engine_;
};

// The identity every instance of the product reports.
EffectIdentity LumetaIdentity() noexcept;

// Defines the seven parameters (names, ranges, defaults) on any plug-in
// base with at least that many records; the product's constructor and the
// tests of its panel share it.
void DefineLumetaParameters(IEffectBase& effect) noexcept;  // [gui-thread, construction]

}  // namespace lumeta

#pragma once

#include "dsp/PhaserEngine.h"
#include "product/core/LumetaParameters.h"

namespace lumeta {

class IEditorLink;
class IParameter;

// The product's sound, in no format: turns parameter values into engine
// settings and runs the engine over the host's blocks. Every binding's
// plug-in object owns one and forwards its hooks to it, under its lock.
class LumetaSound : public LumetaParameterIndices {
 public:
  // The parameter at index has taken a new value.
  void ParamChanged(const IParameter& parameter, int index) noexcept;  // [any-thread, lock held]
  void ResetState(double sampleRate) noexcept;                         // [gui-thread, lock held]
  // Stereo blocks; anything else is left alone.
  void ProcessSamples(double** inputs, double** outputs, int frames) noexcept;  // [audio-thread, lock held]

  // Where the swept-frequency bar is shown when it is refreshed: a
  // control of an editor (its index kept as a double and truncated when
  // used), or nowhere.
  void ShowIndicatorOn(IEditorLink* editor, double control) noexcept {  // [gui-thread, construction]
    indicatorEditor_ = editor;
    indicatorControl_ = control;
  }

  const PhaserEngine& Engine() const noexcept { return engine_; }
  double IndicatorValue() const noexcept { return indicatorValue_; }
  double IndicatorCountdown() const noexcept { return indicatorCountdown_; }
  double DryShare() const noexcept { return dryShare_; }
  double FeedbackSetting() const noexcept { return feedbackSetting_; }

 private:
  void RefreshIndicator() noexcept;
  void ProcessAcrossRefresh(const double* inL, const double* inR, double* outL, double* outR, int frames) noexcept;

  double dryShare_ = 0.5;
  double freqSetting_ = 0.0;
  double feedbackSetting_ = 0.5;
  double indicatorValue_ = 0.0;
  double indicatorCountdown_ = 0.0;
  IEditorLink* indicatorEditor_ = nullptr;
  double indicatorControl_ = -1;
  PhaserEngine engine_;
};

}  // namespace lumeta

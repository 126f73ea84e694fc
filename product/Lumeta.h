#pragma once

#include "editor/EditorWindowFactory.h"
#include "product/core/LumetaSoundHooks.h"
#include "product/panel/LumetaPanelReactions.h"
#include "vst/IEffectVST.h"

namespace lumeta {

// The product as a VST 2.4 plug-in: a stereo phaser whose sound and panel
// live in code of no format; this class gives them the binding's hooks.
class Lumeta : public LumetaSoundHooks<IEffectVST> {
 public:
  // The panel's window comes from windowFactory, the window library of the
  // module that makes the instance (the default names the one declared
  // beside the editor core, which that module links).
  explicit Lumeta(audioMasterCallback hostCallback,
                  EditorWindowFactory windowFactory = &CreatePlatformEditor) noexcept;

  const PhaserEngine& Engine() const noexcept { return sound_.Engine(); }
  double IndicatorValue() const noexcept { return sound_.IndicatorValue(); }
  double IndicatorCountdown() const noexcept { return sound_.IndicatorCountdown(); }
  double DryShare() const noexcept { return sound_.DryShare(); }
  double FeedbackSetting() const noexcept { return sound_.FeedbackSetting(); }
  int RingControl(int k) const noexcept { return panel_.RingControl(k); }
  int FreqMaskControl() const noexcept { return panel_.FreqMaskControl(); }
  int DepthMaskControl() const noexcept { return panel_.DepthMaskControl(); }
  int LfoMaskControl() const noexcept { return panel_.LfoMaskControl(); }

 protected:
  void ParamShown(int index) noexcept override { panel_.ParamChanged(*this, index); }  // [any-thread, lock held]

 private:
  LumetaPanelReactions panel_;
};

}  // namespace lumeta

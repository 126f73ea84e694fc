#pragma once

#include "product/core/LumetaParameters.h"
#include "product/panel/LumetaPanel.h"

namespace lumeta {

class IEffectBase;
class IEditorLink;

// What the panel shows of the parameters besides their own controls: the
// ring of the selected number of sections, lit as bright as Mix; the Freq
// and Depth bars; the grayed knobs at Mix 0; and the swept-frequency bar.
// A plug-in object with a panel owns one and forwards its parameter
// changes to it.
class LumetaPanelReactions : public LumetaParameterIndices {
 public:
  LumetaPanelReactions() noexcept;

  // Builds the panel for effect on a window of windowFactory, attaches it
  // and keeps its control indices; the panel, or null when none could be
  // built.
  IEditorLink* AttachPanel(IEffectBase& effect,
                           EditorWindowFactory windowFactory) noexcept;  // [gui-thread, construction]
  // The parameter at index of effect has taken a new value.
  void ParamChanged(IEffectBase& effect, int index) noexcept;  // [any-thread, lock held]
  // The panel shows value (in the parameter's units) for the parameter at
  // index: where what the panel shows is not the sound's own value, as on
  // a VST3 controller.
  void ShowValue(IEditorLink* editor, int index, double value) noexcept;  // [any-thread, lock held]
  void ShowIndicator(IEditorLink* editor, double value) const noexcept;   // [any-thread, lock held]

  // Control indices; -1 where no panel was built. k counts sections, 1..6.
  int RingControl(int k) const noexcept { return static_cast<int>(indices_.ringControls[k]); }
  int FreqMaskControl() const noexcept { return static_cast<int>(indices_.freqMaskControl); }
  int DepthMaskControl() const noexcept { return static_cast<int>(indices_.depthMaskControl); }
  int LfoMaskControl() const noexcept { return static_cast<int>(indices_.lfoMaskControl); }
  double LfoMaskIndex() const noexcept { return indices_.lfoMaskControl; }

 private:
  void UpdateRings(IEditorLink* editor) const noexcept;

  PanelIndices indices_;
  int stageIndex_ = 3;
  double mixSetting_ = 0.5;
  double freqSetting_ = 0.0;
  double depthSetting_ = 1.0;
};

}  // namespace lumeta

/*
 * Turns parameter changes into values for the panel's display-only controls. ParamChanged reads
 * the new value and passes it to ShowValue, which remembers it, because the rings and the Depth
 * bar each depend on two parameters. Without an editor the settings are still kept, but nothing is
 * pushed.
 */
#include "product/panel/LumetaPanelReactions.h"

#include "editor/IEditor.h"
#include "framework/IEditorLink.h"
#include "framework/IEffectBase.h"
#include "sys/ModuleHandle.h"

namespace lumeta {

namespace {
void PushToControl(IEditorLink* editor, double controlIndex, double value) noexcept {
  if (editor) editor->PushValueToControl(static_cast<int>(controlIndex), value);
}
}  // namespace

LumetaPanelReactions::LumetaPanelReactions() noexcept {
  for (double& ring : indices_.ringControls) ring = -1;
  indices_.freqMaskControl = -1;
  indices_.depthMaskControl = -1;
  indices_.lfoMaskControl = -1;
}

IEditorLink* LumetaPanelReactions::AttachPanel(IEffectBase& effect, EditorWindowFactory windowFactory) noexcept {
  PanelIndices indices;
  IEditor* editor = BuildLumetaPanel(&effect, GetModuleHandleValue(), windowFactory, indices);
  if (!editor) return nullptr;
  // Stored before the editor is attached, so a change that reaches the panel through
  // effect.Editor() finds its indices in place.
  indices_ = indices;
  effect.AttachEditor(editor);
  return editor;
}

// stageIndex_ counts from 0 and rings from 1: index 3 gives ring 4 the Mix value and the other
// five 0.
void LumetaPanelReactions::UpdateRings(IEditorLink* editor) const noexcept {
  for (int k = 1; k <= 6; ++k)
    PushToControl(editor, indices_.ringControls[k], k == stageIndex_ + 1 ? mixSetting_ : 0.0);
}

void LumetaPanelReactions::ParamChanged(IEffectBase& effect, int index) noexcept {
  IParameter* parameter = effect.Param(index);
  if (!parameter) return;
  ShowValue(effect.Editor(), index, parameter->Value());
}

void LumetaPanelReactions::ShowValue(IEditorLink* editor, int index, double v) noexcept {
  switch (index) {
    case kMix: {
      mixSetting_ = v;
      UpdateRings(editor);
      // Also true for a positive v too small to change 1.0, such as 1e-17; 0.01 leaves the knobs
      // active.
      bool grayed = 1.0 - v >= 1.0;
      if (editor) {
        // Relies on the parameters from kStages to kDepth being numbered without a gap.
        for (int p = kStages; p <= kDepth; ++p) editor->SetParameterControlsGrayed(p, grayed);
      }
      break;
    }
    case kStages:
      stageIndex_ = StageIndexOf(v);
      UpdateRings(editor);
      break;
    case kFreq:
      freqSetting_ = v;
      PushToControl(editor, indices_.freqMaskControl, v);
      // Depth fills the part of the bar that Freq leaves: Freq 0.25 and Depth 0.5 give 0.75 * 0.5
      // + 0.25 = 0.625. A Freq change therefore moves both bars.
      PushToControl(editor, indices_.depthMaskControl, (1.0 - v) * depthSetting_ + v);
      break;
    case kDepth:
      depthSetting_ = v;
      PushToControl(editor, indices_.depthMaskControl, (1.0 - freqSetting_) * v + freqSetting_);
      break;
    default:
      break;
  }
}

void LumetaPanelReactions::ShowIndicator(IEditorLink* editor, double value) const noexcept {
  PushToControl(editor, indices_.lfoMaskControl, value);
}

}  // namespace lumeta

#pragma once

#include "editor/EditorWindowFactory.h"
#include "lv2/ILv2Effect.h"
#include "lv2/Lv2ProductInfo.h"
#include "product/core/LumetaParameters.h"
#include "product/panel/LumetaPanelReactions.h"

namespace lumeta {

class ILv2Ui;

// The product as the LV2 UI holds it: the parameters, programs and panel
// with its reactions, but no sound, which runs in the plug-in's own
// object. The three requests its editor makes of the host (begin, value,
// end of an edit) go to the UI binding.
class LumetaUiEffect : public ILv2Effect, public LumetaParameterIndices {
 public:
  LumetaUiEffect(ILv2Ui& ui, EditorWindowFactory windowFactory = &CreatePlatformEditor) noexcept;

  void ParamChanged(int index) noexcept override;  // [any-thread, lock held]
  void BeginParamEdit(int index) noexcept override;                         // [gui-thread]
  void AnnounceParamValue(int index, double normalized) noexcept override;  // [gui-thread, lock held]
  void EndParamEdit(int index) noexcept override;                           // [gui-thread]
  bool RequestEditorSize(int width, int height) noexcept override;          // [gui-thread, no lock]

  // Shows a value of the swept-frequency output on the panel.
  void ShowSweptFrequency(double value) noexcept;  // [gui-thread, lock held]
  const LumetaPanelReactions& Panel() const noexcept { return panel_; }

 private:
  ILv2Ui& ui_;
  LumetaPanelReactions panel_;
};

// The product's LV2 description with the UI's parts filled in.
const Lv2ProductInfo& LumetaLv2UiProduct() noexcept;  // [any-thread]

}  // namespace lumeta

#pragma once

#include "editor/EditorWindowFactory.h"
#include "product/core/LumetaSoundHooks.h"
#include "product/panel/LumetaPanelReactions.h"
#include "vst3/IEffectVST3.h"

namespace lumeta {

// The product as a VST3 plug-in: the same sound, programs and panel as
// every other format, on the VST3 binding's component.
class LumetaVst3Effect : public LumetaSoundHooks<IEffectVST3> {
 public:
  explicit LumetaVst3Effect(const Vst3ProductInfo& product,
                            EditorWindowFactory windowFactory = &CreatePlatformEditor) noexcept;

 protected:
  void ParamShown(int index) noexcept override { panel_.ParamChanged(*this, index); }  // [any-thread, lock held]
  void ControllerValueShown(int index, double value) noexcept override {               // [gui-thread, lock held]
    panel_.ShowValue(Editor(), index, value);
  }

 private:
  LumetaPanelReactions panel_;
};

}  // namespace lumeta

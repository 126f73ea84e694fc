#include "editor/IOverlayControl.h"

namespace lumeta {

IOverlayControl::IOverlayControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IBitmapStrip& strip,
                                 const IRectangle& overlayHitArea) noexcept
    : ISwitchControl(plugin, x, y, parameterIndex, strip, IBlendMode{IBlendMethod::Normal, 1.0f}),
      overlayHitArea_(overlayHitArea) {}

void IOverlayControl::Paint(IEditor& editor) noexcept {
  if (Value() < 0.5) {
    SetHitArea(overlayHitArea_);
    return;
  }
  SetHitArea(DrawArea());
  IBitmapControl::Paint(editor);
}

}  // namespace lumeta

/*
 * Keeps a switch's hit area in step with its on/off state: painting chooses between the small
 * overlay area and the full draw area, and a scale change repeats that choice in the new pixels.
 */
#include "editor/IOverlayControl.h"

namespace lumeta {

IOverlayControl::IOverlayControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IBitmapStrip& strip,
                                 const IRectangle& overlayHitArea) noexcept
    : IOverlayControl(plugin, x, y, parameterIndex, IScaledStrip::Same(strip), overlayHitArea) {}

IOverlayControl::IOverlayControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IScaledStrip& strips,
                                 const IRectangle& overlayHitArea) noexcept
    : ISwitchControl(plugin, x, y, parameterIndex, strips, IBlendMode{IBlendMethod::Normal, 1.0f}),
      overlayHitArea_(overlayHitArea),
      scaledHitArea_(overlayHitArea) {}

void IOverlayControl::Paint(IEditor& editor) noexcept {
  painted_ = true;
  // A value of exactly 0.5 counts as on. The early return leaves what earlier controls drew in
  // view.
  if (Value() < 0.5) {
    SetHitArea(scaledHitArea_);
    return;
  }
  SetHitArea(DrawArea());
  IBitmapControl::Paint(editor);
}

void IOverlayControl::ApplyScale(const EditorScale& scale) noexcept {
  // The base goes first, because the small hit area set below must override the one it leaves.
  ISwitchControl::ApplyScale(scale);
  scaledHitArea_ = scale.Outward(overlayHitArea_);
  // As the last paint left it, at the new scale.
  if (painted_ && Value() < 0.5) SetHitArea(scaledHitArea_);
}

}  // namespace lumeta

#pragma once

#include "editor/ISwitchControl.h"

namespace lumeta {

// A switch that covers the panel while on. While off it listens only in
// its small overlay hit area and draws nothing; while on it draws its
// frame and takes presses anywhere in its draw area. The hit area follows
// the state when the control is painted; before its first paint it is
// the whole draw area. The overlay hit area is laid out at 1x and scales
// with the control.
class IOverlayControl : public ISwitchControl {
 public:
  IOverlayControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IBitmapStrip& strip,
                  const IRectangle& overlayHitArea) noexcept;
  IOverlayControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IScaledStrip& strips,
                  const IRectangle& overlayHitArea) noexcept;

  void Paint(IEditor& editor) noexcept override;                // [gui-thread, no lock]
  void ApplyScale(const EditorScale& scale) noexcept override;  // [gui-thread]

  // At the current scale.
  const IRectangle& OverlayHitArea() const noexcept { return scaledHitArea_; }

 private:
  IRectangle overlayHitArea_;
  IRectangle scaledHitArea_;
  bool painted_ = false;
};

}  // namespace lumeta

#pragma once

#include "editor/ISwitchControl.h"

namespace lumeta {

// A switch that covers the panel while on. While off it listens only in
// its small overlay hit area and draws nothing; while on it draws its
// frame and takes presses anywhere in its draw area. The hit area follows
// the state when the control is painted; before its first paint it is
// the whole draw area.
class IOverlayControl : public ISwitchControl {
 public:
  IOverlayControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IBitmapStrip& strip,
                  const IRectangle& overlayHitArea) noexcept;

  void Paint(IEditor& editor) noexcept override;  // [gui-thread, no lock]

  const IRectangle& OverlayHitArea() const noexcept { return overlayHitArea_; }

 private:
  IRectangle overlayHitArea_;
};

}  // namespace lumeta

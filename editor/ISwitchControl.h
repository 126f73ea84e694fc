#pragma once

#include "editor/IBitmapControl.h"

namespace lumeta {

// A picture control that steps through its frames on every press and
// wraps to the first; a one-frame switch toggles between 0 and 1.
class ISwitchControl : public IBitmapControl {
 public:
  using IBitmapControl::IBitmapControl;

  void HandleMouseDown(int x, int y, const IMouseState& state) noexcept override;    // [gui-thread]
  // The second click of a double-click is one more step.
  void HandleDoubleClick(int x, int y, const IMouseState& state) noexcept override;  // [gui-thread]
};

}  // namespace lumeta

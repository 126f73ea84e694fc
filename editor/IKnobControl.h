#pragma once

#include "editor/IControl.h"

namespace lumeta {

// A control turned by vertical dragging and the wheel. A full sweep from 0
// to 1 takes the control's height x dragRatio pixels of travel, ten times
// as much with shift or control held; a wheel notch is 0.01 (0.001 with
// shift or control). The height is the one laid out at 1x times the
// scale's factor, so that the same movement of the hand turns the knob as
// far at every scale, where the pixels it crosses are smaller.
class IKnobControl : public IControl {
 public:
  IKnobControl(IEffectBase* plugin, const IRectangle& drawArea, int parameterIndex, const IBlendMode& blend,
               double dragRatio) noexcept;

  void HandleMouseDrag(int x, int y, int dx, int dy, const IMouseState& state) noexcept override;  // [gui-thread]
  void HandleWheel(int x, int y, const IMouseState& state, int steps) noexcept override;          // [gui-thread]

  double DragRatio() const noexcept { return dragRatio_; }

 private:
  double dragRatio_;
};

}  // namespace lumeta

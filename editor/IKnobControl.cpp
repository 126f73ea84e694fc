/*
 * Turns vertical drag travel and wheel notches into steps added to the control's current value,
 * marking the control dirty after each.
 */
#include "editor/IKnobControl.h"

namespace lumeta {

IKnobControl::IKnobControl(IEffectBase* plugin, const IRectangle& drawArea, int parameterIndex,
                           const IBlendMode& blend, double dragRatio) noexcept
    : IControl(plugin, drawArea, parameterIndex, blend), dragRatio_(dragRatio) {}

void IKnobControl::HandleMouseDrag(int, int, int, int dy, const IMouseState& state) noexcept {
  double ratio = dragRatio_;
  if (state.shift || state.control) ratio *= 10.0;
  // Minus the height: moving up raises the value.
  double span = (LayoutArea().top - LayoutArea().bottom) * Scale().Factor();
  // A zero-height area or zero ratio would divide by zero, so the drag is dropped. With height 40,
  // scale 1.5 and ratio 2, dy = -30 gives -30 / -60 / 2 = +0.25.
  if (span == 0.0 || !(ratio != 0.0)) return;
  SetValue(Value() + dy / span / ratio);
  MarkDirty(true);
}

void IKnobControl::HandleWheel(int, int, const IMouseState& state, int steps) noexcept {
  double notch = (state.shift || state.control) ? 0.001 : 0.01;
  SetValue(Value() + steps * notch);
  MarkDirty(true);
}

}  // namespace lumeta

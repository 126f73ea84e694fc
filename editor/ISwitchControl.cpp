#include "editor/ISwitchControl.h"

namespace lumeta {

void ISwitchControl::HandleMouseDown(int, int, const IMouseState&) noexcept {
  int frames = Strip().frameCount;
  double step = frames > 1 ? 1.0 / (frames - 1) : 1.0;
  double next = Value() + step;
  // The margin lets the last step land on 1 despite rounding on the way.
  if (next > 1.001) next = 0.0;
  SetValue(next);
  MarkDirty(true);
}

void ISwitchControl::HandleDoubleClick(int x, int y, const IMouseState& state) noexcept {
  HandleMouseDown(x, y, state);
}

}  // namespace lumeta

/*
 * Keeps the scale as a whole number of halves, so coordinates are converted in integer arithmetic
 * and only the choice of a scale from a factor or a dpi value uses floating point. Both rounding
 * directions go through one halving helper.
 */
#include "editor/EditorScale.h"

#include <cmath>

namespace lumeta {

namespace {
// Division rounding toward minus infinity, for coordinates left of or
// above the panel as well.
int FloorHalf(int numerator) noexcept { return numerator >= 0 ? numerator / 2 : -((-numerator + 1) / 2); }
}  // namespace

EditorScale EditorScale::FromIndex(int index) noexcept {
  return index >= 0 && index < kCount ? EditorScale(index + 2) : EditorScale();
}

bool EditorScale::FromFactor(double factor, EditorScale& scale) noexcept {
  if (!std::isfinite(factor) || !(factor > 0.0)) return false;
  if (factor >= 1.75) {
    scale = EditorScale(4);
  } else if (factor >= 1.25) {
    scale = EditorScale(3);
  } else {
    scale = EditorScale(2);
  }
  return true;
}

bool EditorScale::FromDpi(double dotsPerInch, EditorScale& scale) noexcept {
  return FromFactor(dotsPerInch / 96.0, scale);
}

int EditorScale::Floor(int coordinate) const noexcept { return FloorHalf(coordinate * halves_); }

// Rounding up is rounding down of the negated product: at 1.5x, 5 gives -FloorHalf(-15) = 8, while
// Floor gives 7.
int EditorScale::Ceil(int coordinate) const noexcept { return -FloorHalf(-coordinate * halves_); }

IRectangle EditorScale::Outward(const IRectangle& area) const noexcept {
  if (area.IsEmpty()) return area;
  return IRectangle{Floor(area.left), Floor(area.top), Ceil(area.right), Ceil(area.bottom)};
}

}  // namespace lumeta

/*
 * Lets the mouse pick a parameter value from a grid of cells. Presses, double-clicks and, where
 * enabled, drags all end in the same hit test, which turns a point into a cell and the cell's
 * number into a normalized value. The area tested follows the editor's scale, while the layout's
 * own area is kept to derive it from.
 */
#include "product/panel/IRadioGridControl.h"

namespace lumeta {

IRadioGridControl::IRadioGridControl(IEffectBase* plugin, int x, int y, int parameterIndex,
                                     const IBitmapStrip& strip, const IRectangle& selectionArea, int stateCount,
                                     int columnCount, int columnsAcrossX, bool dragSelects) noexcept
    : IRadioGridControl(plugin, x, y, parameterIndex, IScaledStrip::Same(strip), selectionArea, stateCount,
                        columnCount, columnsAcrossX, dragSelects) {}

IRadioGridControl::IRadioGridControl(IEffectBase* plugin, int x, int y, int parameterIndex,
                                     const IScaledStrip& strips, const IRectangle& selectionArea, int stateCount,
                                     int columnCount, int columnsAcrossX, bool dragSelects) noexcept
    : IBitmapControl(plugin, x, y, parameterIndex, strips, IBlendMode{IBlendMethod::Normal, 1.0f}),
      layoutSelectionArea_(selectionArea),
      selectionArea_(selectionArea),
      stateCount_(stateCount),
      columnCount_(columnCount),
      columnsAcrossX_(columnsAcrossX),
      dragSelects_(dragSelects) {}

void IRadioGridControl::HandleMouseDown(int x, int y, const IMouseState&) noexcept {
  const IRectangle& s = selectionArea_;
  if (s.IsEmpty()) return;
  // The right and bottom edges count as outside, which keeps the column below columnCount_.
  if (x < s.left || x >= s.right || y < s.top || y >= s.bottom) return;
  // A grid outside its limits would divide by zero or pick no cell.
  if (stateCount_ < 2 || columnCount_ < 1) return;
  int a, extentA, b, extentB;
  if (columnsAcrossX_ != 0) {
    a = x - s.left;
    extentA = s.right - s.left;
    b = y - s.top;
    extentB = s.bottom - s.top;
  } else {
    a = y - s.top;
    extentA = s.bottom - s.top;
    b = x - s.left;
    extentB = s.right - s.left;
  }
  if (extentA <= 0 || extentB <= 0) return;
  // With six states in three columns over 67 by 29 pixels, a press 30 across and 21 down gives
  // column 90 / 67 = 1 and row 126 / 87 = 1, hence cell 4 and value 4 / 5 = 0.8.
  int column = (a * columnCount_) / extentA;
  int row = (b * stateCount_) / (extentB * columnCount_);
  SetValue(static_cast<double>(columnCount_ * row + column) / (stateCount_ - 1));
  MarkDirty(true);
}

void IRadioGridControl::HandleMouseDrag(int x, int y, int, int, const IMouseState& state) noexcept {
  if (dragSelects_) HandleMouseDown(x, y, state);
}

void IRadioGridControl::ApplyScale(const EditorScale& scale) noexcept {
  IBitmapControl::ApplyScale(scale);
  // Derived from the unscaled area each time, so rounding does not build up over repeated scale
  // changes.
  selectionArea_ = scale.Outward(layoutSelectionArea_);
}

void IRadioGridControl::HandleDoubleClick(int x, int y, const IMouseState& state) noexcept {
  HandleMouseDown(x, y, state);
}

}  // namespace lumeta

#pragma once

#include "editor/IBitmapControl.h"

namespace lumeta {

// Radio buttons laid out as a grid of cells over one multi-frame picture:
// a press in a cell sets the value to the cell's number scaled to 0..1
// and hands it to the plug-in at once. Cells are numbered along the first
// axis first. Needs stateCount >= 2, columnCount >= 1 and a selection area
// of positive width and height; a grid that breaks these never selects.
// The selection area is laid out at 1x and its cells scale with it.
class IRadioGridControl : public IBitmapControl {
 public:
  IRadioGridControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IBitmapStrip& strip,
                    const IRectangle& selectionArea, int stateCount, int columnCount, int columnsAcrossX,
                    bool dragSelects) noexcept;
  IRadioGridControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IScaledStrip& strips,
                    const IRectangle& selectionArea, int stateCount, int columnCount, int columnsAcrossX,
                    bool dragSelects) noexcept;

  void HandleMouseDown(int x, int y, const IMouseState& state) noexcept override;  // [gui-thread]
  // Selects like a press while dragSelects is set.
  void HandleMouseDrag(int x, int y, int dx, int dy, const IMouseState& state) noexcept override;  // [gui-thread]
  // Selects like a press; there is no return to a default.
  void HandleDoubleClick(int x, int y, const IMouseState& state) noexcept override;  // [gui-thread]
  void ApplyScale(const EditorScale& scale) noexcept override;                         // [gui-thread]

  // At the current scale.
  const IRectangle& SelectionArea() const noexcept { return selectionArea_; }
  int StateCount() const noexcept { return stateCount_; }
  int ColumnCount() const noexcept { return columnCount_; }
  int ColumnsAcrossX() const noexcept { return columnsAcrossX_; }
  bool DragSelects() const noexcept { return dragSelects_; }

 private:
  IRectangle layoutSelectionArea_;
  IRectangle selectionArea_;
  int stateCount_;
  int columnCount_;
  int columnsAcrossX_;  // non-zero: columns run along x and rows stack along y
  bool dragSelects_;
};

}  // namespace lumeta

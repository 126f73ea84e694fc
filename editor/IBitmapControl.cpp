/*
 * Keeps one strip per scale and a copy of the current one, so that painting, frame choice and area
 * agree on the same picture. ApplyScale swaps strip and area together; Paint then draws the frame
 * for the value into that area.
 */
#include "editor/IBitmapControl.h"

#include "editor/IEditor.h"

namespace lumeta {

IRectangle IBitmapControl::FrameArea(int x, int y, const IBitmapStrip& strip) noexcept {
  IRectangle area;
  area.left = x;
  area.top = y;
  area.right = x + (strip.picture ? strip.width : 0);
  area.bottom = y + (strip.picture ? strip.FrameHeight() : 0);
  return area;
}

IRectangle IBitmapControl::ScaledFrameArea(int x, int y, const IScaledStrip& strips,
                                           const EditorScale& scale) noexcept {
  return FrameArea(scale.Floor(x), scale.Floor(y), strips.At(scale));
}

IBitmapControl::IBitmapControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IBitmapStrip& strip,
                               const IBlendMode& blend) noexcept
    : IBitmapControl(plugin, x, y, parameterIndex, IScaledStrip::Same(strip), blend) {}

IBitmapControl::IBitmapControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IScaledStrip& strips,
                               const IBlendMode& blend) noexcept
    : IControl(plugin, FrameArea(x, y, strips.atScale[0]), parameterIndex, blend),
      strips_(strips),
      strip_(strips.atScale[0]),
      x_(x),
      y_(y) {}

void IBitmapControl::Paint(IEditor& editor) noexcept {
  editor.DrawStripFrame(strip_, DrawArea(), CurrentFrame(), Blend());
}

void IBitmapControl::ApplyScale(const EditorScale& scale) noexcept {
  IControl::ApplyScale(scale);
  strip_ = strips_.At(scale);
  // Replaces the area the base call made from the scaled layout rectangle: the size has to be that
  // of this scale's own strip, whose width need not be exactly 1.5 or 2 times the first.
  SetScaledArea(ScaledFrameArea(x_, y_, strips_, scale));
}

}  // namespace lumeta

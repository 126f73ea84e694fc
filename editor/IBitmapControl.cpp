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

IBitmapControl::IBitmapControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IBitmapStrip& strip,
                               const IBlendMode& blend) noexcept
    : IControl(plugin, FrameArea(x, y, strip), parameterIndex, blend), strip_(strip) {}

void IBitmapControl::Paint(IEditor& editor) noexcept {
  editor.DrawStripFrame(strip_, DrawArea(), CurrentFrame(), Blend());
}

}  // namespace lumeta

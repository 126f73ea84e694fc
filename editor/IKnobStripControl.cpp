#include "editor/IKnobStripControl.h"

#include "editor/IBitmapControl.h"
#include "editor/IEditor.h"

namespace lumeta {

IKnobStripControl::IKnobStripControl(IEffectBase* plugin, int x, int y, int parameterIndex,
                                     const IBitmapStrip& strip, double dragRatio) noexcept
    : IKnobControl(plugin, IBitmapControl::FrameArea(x, y, strip), parameterIndex, IBlendMode{IBlendMethod::Normal, 1.0f},
                   dragRatio),
      strip_(strip) {}

void IKnobStripControl::Paint(IEditor& editor) noexcept {
  editor.DrawStripFrame(strip_, DrawArea(), CurrentFrame(), Blend());
}

}  // namespace lumeta

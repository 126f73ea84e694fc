/*
 * Draws a knob as the strip frame its value picks, and swaps strip and area together when the
 * editor's scale changes.
 */
#include "editor/IKnobStripControl.h"

#include "editor/IBitmapControl.h"
#include "editor/IEditor.h"

namespace lumeta {

// The one strip fills every scale's slot, so ApplyScale needs no special case for it.
IKnobStripControl::IKnobStripControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IBitmapStrip& strip,
                                     double dragRatio) noexcept
    : IKnobStripControl(plugin, x, y, parameterIndex, IScaledStrip::Same(strip), dragRatio) {}

IKnobStripControl::IKnobStripControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IScaledStrip& strips,
                                     double dragRatio) noexcept
    : IKnobControl(plugin, IBitmapControl::FrameArea(x, y, strips.atScale[0]), parameterIndex,
                   IBlendMode{IBlendMethod::Normal, 1.0f}, dragRatio),
      strips_(strips),
      strip_(strips.atScale[0]),
      x_(x),
      y_(y) {}

void IKnobStripControl::Paint(IEditor& editor) noexcept {
  editor.DrawStripFrame(strip_, DrawArea(), CurrentFrame(), Blend());
}

void IKnobStripControl::ApplyScale(const EditorScale& scale) noexcept {
  // The area is set last, from the new scale's frame size, so it stands over whatever the base
  // call set. Paint and CurrentFrame read strip_, which must match that area.
  IKnobControl::ApplyScale(scale);
  strip_ = strips_.At(scale);
  SetScaledArea(IBitmapControl::ScaledFrameArea(x_, y_, strips_, scale));
}

}  // namespace lumeta

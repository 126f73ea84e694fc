#pragma once

#include "editor/IBitmapStrip.h"
#include "editor/IControl.h"
#include "editor/IScaledStrip.h"

namespace lumeta {

// A control drawn as one frame of a picture strip, chosen by its value.
// Its draw area is the strip's frame size at (x, y); a strip without a
// picture gives an area of no size, which is neither drawn nor hit. At
// another scale the control draws that scale's strip at (x, y) rounded
// down to the scale's pixels.
class IBitmapControl : public IControl {
 public:
  // The same strip at every scale.
  IBitmapControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IBitmapStrip& strip,
                 const IBlendMode& blend) noexcept;
  IBitmapControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IScaledStrip& strips,
                 const IBlendMode& blend) noexcept;

  void Paint(IEditor& editor) noexcept override;                // [gui-thread, no lock]
  void ApplyScale(const EditorScale& scale) noexcept override;  // [gui-thread]

  // The strip of the current scale.
  const IBitmapStrip& Strip() const noexcept { return strip_; }
  // The frame Paint draws for the current value (1..frames).
  int CurrentFrame() const noexcept { return FrameForValue(strip_.frameCount); }

  static IRectangle FrameArea(int x, int y, const IBitmapStrip& strip) noexcept;
  // The frame area of the scale's strip at (x, y) laid out at 1x.
  static IRectangle ScaledFrameArea(int x, int y, const IScaledStrip& strips, const EditorScale& scale) noexcept;

 private:
  IScaledStrip strips_;
  IBitmapStrip strip_;
  int x_;
  int y_;
};

}  // namespace lumeta

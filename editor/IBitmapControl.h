#pragma once

#include "editor/IBitmapStrip.h"
#include "editor/IControl.h"

namespace lumeta {

// A control drawn as one frame of a picture strip, chosen by its value.
// Its draw area is the strip's frame size at (x, y); a strip without a
// picture gives an area of no size, which is neither drawn nor hit.
class IBitmapControl : public IControl {
 public:
  IBitmapControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IBitmapStrip& strip,
                 const IBlendMode& blend) noexcept;

  void Paint(IEditor& editor) noexcept override;  // [gui-thread, no lock]

  const IBitmapStrip& Strip() const noexcept { return strip_; }
  // The frame Paint draws for the current value (1..frames).
  int CurrentFrame() const noexcept { return FrameForValue(strip_.frameCount); }

  static IRectangle FrameArea(int x, int y, const IBitmapStrip& strip) noexcept;

 private:
  IBitmapStrip strip_;
};

}  // namespace lumeta

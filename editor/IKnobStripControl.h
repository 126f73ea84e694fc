#pragma once

#include "editor/IBitmapStrip.h"
#include "editor/IKnobControl.h"

namespace lumeta {

// A knob drawn as one frame of a picture strip, chosen by its value.
class IKnobStripControl : public IKnobControl {
 public:
  IKnobStripControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IBitmapStrip& strip,
                    double dragRatio) noexcept;

  void Paint(IEditor& editor) noexcept override;  // [gui-thread, no lock]

  const IBitmapStrip& Strip() const noexcept { return strip_; }
  int CurrentFrame() const noexcept { return FrameForValue(strip_.frameCount); }

 private:
  IBitmapStrip strip_;
};

}  // namespace lumeta

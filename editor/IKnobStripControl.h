#pragma once

#include "editor/IBitmapStrip.h"
#include "editor/IKnobControl.h"
#include "editor/IScaledStrip.h"

namespace lumeta {

// A knob drawn as one frame of a picture strip, chosen by its value; at
// another scale, as a picture control draws, that scale's strip.
class IKnobStripControl : public IKnobControl {
 public:
  IKnobStripControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IBitmapStrip& strip,
                    double dragRatio) noexcept;
  IKnobStripControl(IEffectBase* plugin, int x, int y, int parameterIndex, const IScaledStrip& strips,
                    double dragRatio) noexcept;

  void Paint(IEditor& editor) noexcept override;                // [gui-thread, no lock]
  void ApplyScale(const EditorScale& scale) noexcept override;  // [gui-thread]

  const IBitmapStrip& Strip() const noexcept { return strip_; }
  int CurrentFrame() const noexcept { return FrameForValue(strip_.frameCount); }

 private:
  IScaledStrip strips_;
  IBitmapStrip strip_;
  int x_;
  int y_;
};

}  // namespace lumeta

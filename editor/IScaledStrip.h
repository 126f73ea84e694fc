#pragma once

#include "editor/EditorScale.h"
#include "editor/IBitmapStrip.h"

namespace lumeta {

// One picture strip at each of the editor's scales: the same frames,
// drawn for 1x, 1.5x and 2x. A control keeps its own copy and draws the
// strip of the editor's scale; a strip that exists at one scale only is
// the same at every scale.
struct IScaledStrip {
  IBitmapStrip atScale[EditorScale::kCount];

  static IScaledStrip Same(const IBitmapStrip& strip) noexcept { return IScaledStrip{{strip, strip, strip}}; }
  const IBitmapStrip& At(const EditorScale& scale) const noexcept { return atScale[scale.Index()]; }
};

}  // namespace lumeta

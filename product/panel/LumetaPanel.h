#pragma once

#include "editor/EditorWindowFactory.h"

namespace lumeta {

class IEditor;
class IEffectBase;

// Editor control indices the product keeps for its display-only controls,
// stored as doubles and truncated when used; ringControls[k] is the ring
// for k sections (index 0 unused). -1 where no panel was built.
struct PanelIndices {
  double ringControls[7];
  double freqMaskControl;
  double depthMaskControl;
  double lfoMaskControl;
};

// Builds the product's 424 x 104 panel of eighteen controls on an editor
// window that windowFactory makes (the final module's window library),
// loading the pictures from moduleHandle, and fills indices. Null, with
// indices at -1, when memory runs out; a picture that cannot be loaded
// only leaves its control empty.
IEditor* BuildLumetaPanel(IEffectBase* plugin, void* moduleHandle, EditorWindowFactory windowFactory,
                          PanelIndices& indices) noexcept;  // [gui-thread, construction]

}  // namespace lumeta

/*
 * Builds the panel: a platform editor of fixed layout size, its images and its controls. The
 * controls are added in a fixed sequence, and the indices of those bound to no parameter that the
 * product must reach later are handed back to the caller. A missing editor or a wrong control
 * count gives a null result with the indices at -1, so a caller can go by the returned pointer.
 */
#include "product/LumetaPanel.h"

#include "editor/EditorWindowFactory.h"
#include "editor/IBitmapControl.h"
#include "editor/IKnobStripControl.h"
#include "editor/IOverlayControl.h"
#include "editor/IPlatformEditor.h"
#include "product/IRadioGridControl.h"

#include <new>

namespace {

constexpr int kWidth = 424;
constexpr int kHeight = 104;
constexpr int kFrameRate = 25;
constexpr double kDragRatio = 4.0;
// Has to follow every control added or removed in the build, since the final check drops the whole
// panel on a mismatch.
constexpr int kControlCount = 18;

struct Knob {
  int x;
  int parameter;
};

// -1 stands for no control; ring slot 0 keeps it, because the build fills slots 1 to 6 only.
void ClearIndices(PanelIndices& indices) noexcept {
  for (double& ring : indices.ringControls) ring = -1;
  indices.freqMaskControl = -1;
  indices.depthMaskControl = -1;
  indices.lfoMaskControl = -1;
}

}  // namespace

IEditor* BuildLumetaPanel(IEffectBase* plugin, void* moduleHandle, PanelIndices& indices) noexcept {
  // Cleared before the first way out, so a null result never leaves indices from an earlier build.
  ClearIndices(indices);
  IPlatformEditor* editor = CreatePlatformEditor(plugin, kWidth, kHeight, kFrameRate, moduleHandle);
  if (!editor) return nullptr;
  const IBlendMode normal{BlendNormal, 1.0f};

  editor->SetBackground(101, "resources/img/bg.png");

  IBitmapStrip rings[7];
  rings[1] = editor->LoadBitmapStrip(104, "resources/img/knob_rot_1.png", 128);
  rings[2] = editor->LoadBitmapStrip(105, "resources/img/knob_rot_2.png", 128);
  rings[3] = editor->LoadBitmapStrip(106, "resources/img/knob_rot_3.png", 128);
  rings[4] = editor->LoadBitmapStrip(107, "resources/img/knob_rot_4.png", 128);
  rings[5] = editor->LoadBitmapStrip(108, "resources/img/knob_rot_5.png", 128);
  rings[6] = editor->LoadBitmapStrip(109, "resources/img/knob_rot_6.png", 128);
  IBitmapStrip freqBar = editor->LoadBitmapStrip(110, "resources/img/freq__mask.png", 79);
  IBitmapStrip depthBar = editor->LoadBitmapStrip(111, "resources/img/depth__mask.png", 79);
  IBitmapStrip lfoBar = editor->LoadBitmapStrip(112, "resources/img/lfo__mask.png", 79);

  // Collected apart from the caller's indices until the control count has been checked.
  PanelIndices built;
  ClearIndices(built);
  // The six rings share one spot and carry parameter -1, so the product reaches them through these
  // indices.
  for (int k = 1; k <= 6; ++k) {
    built.ringControls[k] = editor->AddControl(new (std::nothrow) IBitmapControl(plugin, 18, 43, -1, rings[k], normal));
  }
  built.freqMaskControl = editor->AddControl(new (std::nothrow) IBitmapControl(plugin, 323, 38, -1, freqBar, normal));
  built.depthMaskControl = editor->AddControl(new (std::nothrow) IBitmapControl(plugin, 323, 38, -1, depthBar, normal));
  built.lfoMaskControl = editor->AddControl(new (std::nothrow) IBitmapControl(plugin, 323, 38, -1, lfoBar, normal));

  IBitmapStrip knob = editor->LoadBitmapStrip(102, "resources/img/knob.png", 128);
  IBitmapStrip stages = editor->LoadBitmapStrip(103, "resources/img/stages.png", 6);

  editor->AddControl(new (std::nothrow) IKnobStripControl(plugin, 23, 48, 0, knob, kDragRatio));
  // The 67 by 29 pixel area holds the six Stages values as two rows of three; dragging across it
  // selects too.
  editor->AddControl(new (std::nothrow) IRadioGridControl(plugin, 70, 49, 1, stages, IRectangle{70, 49, 137, 78}, 6,
                                                          3, 1, true));
  const Knob knobs[] = {{148, 2}, {198, 3}, {248, 4}, {323, 5}, {373, 6}};
  // Freq to Depth, parameters 2 to 6; Mix and Stages got their controls above.
  for (const Knob& k : knobs) {
    editor->AddControl(new (std::nothrow) IKnobStripControl(plugin, k.x, 48, k.parameter, knob, kDragRatio));
  }

  IBitmapStrip info = editor->LoadBitmapStrip(113, "resources/img/info.png", 1);
  editor->AddControl(new (std::nothrow) IOverlayControl(plugin, 0, 0, -1, info, IRectangle{17, 12, 135, 32}));

  // A control lost to a failed allocation would shift every later index
  // the product relies on; no panel is better than a wrong one.
  if (editor->ControlCount() != kControlCount) {
    delete editor;
    return nullptr;
  }
  indices = built;
  return editor;
}

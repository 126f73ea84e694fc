/*
 * Asks windowFactory for an editor, loads the pictures through it and adds the controls in a fixed
 * order. The rings and bars are built with parameter -1, and the numbers AddControl answers for
 * them gather in a local PanelIndices. The caller's indices are cleared first and filled only once
 * the control count proves right, so a null result leaves them at -1.
 */
#include "product/panel/LumetaPanel.h"

#include "editor/IBitmapControl.h"
#include "editor/IKnobStripControl.h"
#include "editor/IOverlayControl.h"
#include "editor/IPlatformEditor.h"
#include "product/panel/IRadioGridControl.h"
#include "resources/PanelPictures.h"

#include <new>

namespace lumeta {

namespace {

constexpr int kWidth = 424;
constexpr int kHeight = 104;
constexpr int kFrameRate = 25;
constexpr double kDragRatio = 4.0;
// Must change with any control added or removed, or BuildLumetaPanel deletes the editor and
// returns null.
constexpr int kControlCount = 18;

struct Knob {
  int x;
  int parameter;
};

IScaledStrip Load(IPlatformEditor& editor, const PanelPicture& picture) noexcept {
  return editor.LoadScaledStrip(picture.ids, picture.files, picture.frames);
}

void ClearIndices(PanelIndices& indices) noexcept {
  for (double& ring : indices.ringControls) ring = -1;
  indices.freqMaskControl = -1;
  indices.depthMaskControl = -1;
  indices.lfoMaskControl = -1;
}

}  // namespace

IEditor* BuildLumetaPanel(IEffectBase* plugin, void* moduleHandle, EditorWindowFactory windowFactory,
                          PanelIndices& indices) noexcept {
  ClearIndices(indices);
  IPlatformEditor* editor = windowFactory ? windowFactory(plugin, kWidth, kHeight, kFrameRate, moduleHandle) : nullptr;
  if (!editor) return nullptr;
  const IBlendMode normal{IBlendMethod::Normal, 1.0f};

  editor->SetScaledBackground(kPictureBackground.ids, kPictureBackground.files);

  // Slot 0 is null so that k is the section count itself; the loops start at 1 and never
  // dereference it.
  const PanelPicture* const ringPictures[7] = {nullptr,        &kPictureRing1, &kPictureRing2, &kPictureRing3,
                                               &kPictureRing4, &kPictureRing5, &kPictureRing6};
  IScaledStrip rings[7];
  for (int k = 1; k <= 6; ++k) rings[k] = Load(*editor, *ringPictures[k]);
  IScaledStrip freqBar = Load(*editor, kPictureFreqBar);
  IScaledStrip depthBar = Load(*editor, kPictureDepthBar);
  IScaledStrip lfoBar = Load(*editor, kPictureLfoBar);

  PanelIndices built;
  ClearIndices(built);
  for (int k = 1; k <= 6; ++k) {
    // All six rings share one spot; the values pushed to them later tell the selected one from the
    // rest.
    built.ringControls[k] = editor->AddControl(new (std::nothrow) IBitmapControl(plugin, 18, 43, -1, rings[k], normal));
  }
  built.freqMaskControl = editor->AddControl(new (std::nothrow) IBitmapControl(plugin, 323, 38, -1, freqBar, normal));
  built.depthMaskControl = editor->AddControl(new (std::nothrow) IBitmapControl(plugin, 323, 38, -1, depthBar, normal));
  built.lfoMaskControl = editor->AddControl(new (std::nothrow) IBitmapControl(plugin, 323, 38, -1, lfoBar, normal));

  IScaledStrip knob = Load(*editor, kPictureKnob);
  IScaledStrip stages = Load(*editor, kPictureStages);

  editor->AddControl(new (std::nothrow) IKnobStripControl(plugin, 23, 48, 0, knob, kDragRatio));
  // Six states in three columns make two rows; the 1 after the column count runs the columns along
  // x.
  editor->AddControl(new (std::nothrow) IRadioGridControl(plugin, 70, 49, 1, stages, IRectangle{70, 49, 137, 78}, 6,
                                                          3, 1, true));
  // Pairs of x position and parameter; parameter 1 is absent because the grid above sets it.
  const Knob knobs[] = {{148, 2}, {198, 3}, {248, 4}, {323, 5}, {373, 6}};
  for (const Knob& k : knobs) {
    editor->AddControl(new (std::nothrow) IKnobStripControl(plugin, k.x, 48, k.parameter, knob, kDragRatio));
  }

  IScaledStrip info = Load(*editor, kPictureInfo);
  editor->AddControl(new (std::nothrow) IOverlayControl(plugin, 0, 0, -1, info, IRectangle{17, 12, 135, 32}));

  // A control lost to a failed allocation would shift every later index
  // the product relies on; no panel is better than a wrong one.
  if (editor->ControlCount() != kControlCount) {
    delete editor;
    return nullptr;
  }
  // Handed over only now, so the caller never sees indices of a panel that was given up.
  indices = built;
  return editor;
}

}  // namespace lumeta

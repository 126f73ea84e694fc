/*
 * Builds a plug-in instance inside the host process and copies its editor's surface into pictures
 * that serve as the expected image. The constructor creates and opens the effect, the two compose
 * methods draw on demand, and the destructor closes it. If creation failed, effect_ stays null and
 * both methods return false.
 */
#include "tests/host/checks/PanelReference.h"

#include <new>

#include "editor/IEditor.h"
#include "kit/KitSysBitmap.h"
#include "product/Lumeta.h"
#include "resources/EmbeddedResources.h"
#include "sys/ModuleHandle.h"
#include "vst/VstEntry.h"

namespace lumeta {

namespace {

// Gives null instead of throwing when memory runs out.
IEffectVST* MakeReference(audioMasterCallback hostCallback) noexcept { return new (std::nothrow) Lumeta(hostCallback); }

}  // namespace

ReferencePanel::ReferencePanel(HostContext& host) : host_(host) {
  // The module handle is set before the instance exists, so it is already in place while Lumeta is
  // constructed.
  SetModuleHandle(EmbeddedResourceModule());
  effect_ = CreateEffectInstance(&MakeReference, &HostCallback);
  if (!effect_) {
    host_.Fail("the in-process reference instance was not created");
    return;
  }
  // The log is attached before effOpen, when the plug-in's first requests to the host may come.
  effect_->user = &log_;
  effect_->dispatcher(effect_, effOpen, 0, 0, nullptr, 0.0f);
}

ReferencePanel::~ReferencePanel() {
  // The log_ member is still alive here, as members are destroyed only after this body ends.
  if (effect_) effect_->dispatcher(effect_, effClose, 0, 0, nullptr, 0.0f);
}

bool ReferencePanel::Compose(Picture& picture) {
  if (!effect_) return false;
  IEditor* editor = static_cast<IEditor*>(static_cast<IEffectVST*>(effect_->object)->Editor());
  // The picture has a fixed panel size, so an editor left at another size by ComposeAt, which
  // doesn't restore the scale, fails here.
  if (!editor || !editor->Surface() || editor->Width() != kPanelWidth || editor->Height() != kPanelHeight) {
    host_.Fail("the in-process reference has no %dx%d editor surface", kPanelWidth, kPanelHeight);
    return false;
  }
  editor->MarkAllDirty();
  editor->DrawArea(IRectangle{0, 0, kPanelWidth, kPanelHeight});
  picture.assign(static_cast<std::size_t>(kPanelWidth) * kPanelHeight, 0);
  for (int y = 0; y < kPanelHeight; ++y) {
    const std::uint32_t* row = editor->Surface()->Row(y);
    // The mask clears the top byte to match Picture's format: 0xFF102030 becomes 0x102030.
    for (int x = 0; x < kPanelWidth; ++x) picture[static_cast<std::size_t>(y) * kPanelWidth + x] = row[x] & 0xFFFFFF;
  }
  return true;
}

bool ReferencePanel::ComposeAt(double factor, Picture& picture, int& width, int& height) {
  if (!effect_) return false;
  IEditor* editor = static_cast<IEditor*>(static_cast<IEffectVST*>(effect_->object)->Editor());
  // Never opened, so the factor applies at once.
  if (!editor || !editor->SetHostScaleFactor(factor) || !editor->Surface()) {
    host_.Fail("the in-process reference takes no scale factor %g", factor);
    return false;
  }
  // Read after the factor is applied, so these are the scaled sizes; on failure the caller's width
  // and height stay untouched.
  width = editor->Width();
  height = editor->Height();
  editor->MarkAllDirty();
  editor->DrawArea(IRectangle{0, 0, width, height});
  picture.assign(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = editor->Surface()->Row(y);
    for (int x = 0; x < width; ++x) picture[static_cast<std::size_t>(y) * width + x] = row[x] & 0xFFFFFF;
  }
  return true;
}

}  // namespace lumeta

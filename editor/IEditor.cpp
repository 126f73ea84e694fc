/*
 * Owns the panel's controls and its drawing surface, and passes values, pointer events and redraws
 * between the plug-in, the window and those controls. Plug-in values go to the controls, which
 * mark themselves dirty when something changed; CollectDirtyArea then gathers what to redraw, and
 * DrawArea has it painted through DrawStripArea into the surface before presenting it. List order
 * serves both directions: painting runs from index 0 up and hit testing from the end down, so the
 * control on top gets the pointer. A press captures its target until release, and a scale change
 * refits controls and surface together.
 */
#include "editor/IEditor.h"

#include "editor/IBitmapControl.h"
#include "editor/IControl.h"
#include "editor/PictureCache.h"
#include "framework/IEffectBase.h"
#include "kit/KitBlit.h"
#include "kit/KitPng.h"
#include "kit/KitSysBitmap.h"

#include <new>

namespace lumeta {

IEditor::IEditor(IEffectBase* plugin, int width, int height, int frameRate) noexcept
    : plugin_(plugin),
      width_(width),
      height_(height),
      frameRate_(frameRate),
      pictureCache_(&PictureCache::Process()) {}

IEditor::~IEditor() {
  controls_.DeleteAll();
  delete surface_;
  surface_ = nullptr;
}

void IEditor::PushParameterToControls(int parameterIndex, double value, bool isNormalized) noexcept {
  double normalized = value;
  if (!isNormalized) {
    // Only existing parameters can be converted; any other index has no
    // control bound to it either.
    IParameter* parameter = plugin_ ? plugin_->Param(parameterIndex) : nullptr;
    if (!parameter) return;
    normalized = parameter->ToNormalized(value);
  }
  // The scan does not stop at the first match, because several controls may show the same
  // parameter.
  for (int i = 0; i < controls_.Count(); ++i) {
    IControl* control = controls_.Get(i);
    if (control->ParameterIndex() == parameterIndex) control->TakeValueFromPlugin(normalized);
  }
}

void IEditor::PushValueToControl(int controlIndex, double value) noexcept {
  IControl* control = controls_.Get(controlIndex);
  if (control) control->TakeValueFromPlugin(value);
}

void IEditor::SetParameterControlsGrayed(int parameterIndex, bool grayed) noexcept {
  for (int i = 0; i < controls_.Count(); ++i) {
    IControl* control = controls_.Get(i);
    if (control->ParameterIndex() == parameterIndex) control->SetGrayed(grayed);
  }
}

void IEditor::PrepareSurfaces() noexcept { surfaceWanted_ = true; }

// Creates the surface at the first request after PrepareSurfaces and gives null before that. While
// creation yields null, each later request tries again.
KitSysBitmap* IEditor::Surface() const noexcept {
  if (!surface_ && surfaceWanted_) surface_ = KitSysBitmap::Create(Width(), Height());
  return surface_;
}

bool IEditor::SetHostScaleFactor(double factor) noexcept {
  EditorScale wanted;
  if (!EditorScale::FromFactor(factor, wanted)) return false;
  hostFactor_ = factor;
  // Before the window opens the host learns the new size when it asks.
  return UpdateScale(WindowHandle() != nullptr);
}

bool IEditor::SetScreenScaleFactor(double factor) noexcept {
  EditorScale wanted;
  if (!EditorScale::FromFactor(factor, wanted)) return false;
  screenFactor_ = factor;
  // The host sized its window for the panel it was told of before; the
  // screen is only learnt while opening or open, so it is always asked.
  return UpdateScale(true);
}

// Prefers the host's factor to the screen's and takes 1.0 when neither is above 0. The host is
// asked before anything changes, so a refusal leaves scale, controls and surface as they were. For
// a panel 601 pixels wide at 1.5x the request is Ceil(601) = 902.
bool IEditor::UpdateScale(bool askHost) noexcept {
  EditorScale wanted;
  double factor = hostFactor_ > 0.0 ? hostFactor_ : screenFactor_ > 0.0 ? screenFactor_ : 1.0;
  if (!EditorScale::FromFactor(factor, wanted)) return false;
  if (wanted == scale_) return true;
  if (askHost && (!plugin_ || !plugin_->RequestEditorSize(wanted.Ceil(width_), wanted.Ceil(height_)))) {
    return false;
  }
  scale_ = wanted;
  for (int i = 0; i < controls_.Count(); ++i) controls_.Get(i)->ApplyScale(scale_);
  // Made again at the new size at the next request.
  delete surface_;
  surface_ = nullptr;
  MarkAllDirty();
  ScaleChanged();
  return true;
}

// Takes ownership even on failure: a control that cannot be added is deleted, so the caller must
// not use it after -1.
int IEditor::AddControl(IControl* control) noexcept {
  if (!control) return -1;
  if (!controls_.Add(control)) {
    delete control;
    return -1;
  }
  if (scale_ != EditorScale()) control->ApplyScale(scale_);
  return controls_.Count() - 1;
}

void IEditor::SetBackground(int resourceId, const char* fileName) noexcept {
  IBitmapStrip strip = LoadBitmapStrip(resourceId, fileName, 1);
  IBitmapControl* background =
      new (std::nothrow) IBitmapControl(plugin_, 0, 0, -1, strip, IBlendMode{IBlendMethod::Overwrite, 1.0f});
  if (!background) return;
  // Inserted at index 0 so that it is painted first and tested last for the pointer.
  if (!controls_.Insert(0, background)) delete background;
}

IBitmapStrip IEditor::LoadBitmapStrip(int resourceId, const char* fileName, int frameCount) noexcept {
  return LoadStrip(resourceId, fileName, frameCount, 0);
}

IScaledStrip IEditor::LoadScaledStrip(const int (&resourceIds)[EditorScale::kCount],
                                      const char* const (&fileNames)[EditorScale::kCount], int frameCount) noexcept {
  IScaledStrip strips;
  for (int s = 0; s < EditorScale::kCount; ++s) strips.atScale[s] = LoadStrip(resourceIds[s], fileNames[s], frameCount, s);
  return strips;
}

void IEditor::SetScaledBackground(const int (&resourceIds)[EditorScale::kCount],
                                  const char* const (&fileNames)[EditorScale::kCount]) noexcept {
  IScaledStrip strips = LoadScaledStrip(resourceIds, fileNames, 1);
  IBitmapControl* background =
      new (std::nothrow) IBitmapControl(plugin_, 0, 0, -1, strips, IBlendMode{IBlendMethod::Overwrite, 1.0f});
  if (!background) return;
  // This path bypasses AddControl, so the current scale is applied here before the control enters
  // the list.
  background->ApplyScale(scale_);
  if (!controls_.Insert(0, background)) delete background;
}

IBitmapStrip IEditor::LoadStrip(int resourceId, const char* fileName, int frameCount, int group) noexcept {
  KitMemBitmap* picture = pictureCache_->FindCachedPicture(resourceId);
  if (!picture) {
    // A picture of the right size without pixels stands in until the
    // first draw decodes the bytes into it.
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    int width = 0;
    int height = 0;
    if (FindPictureBytes(resourceId, fileName, &data, &size) && KitReadPngSize(data, size, width, height)) {
      picture = KitMemBitmap::CreateAwaitingPixels(width, height);
    }
    // The group is the index of the scale the picture is for, since DrawArea asks for decoding by
    // that index. If the cache cannot keep the picture, the strip goes out without one and with
    // size 0 x 0.
    if (!pictureCache_->AddCachedPicture(resourceId, picture, data, size, group)) picture = nullptr;
  }
  IBitmapStrip strip;
  strip.frameCount = frameCount;
  if (picture) {
    strip.picture = picture;
    strip.width = picture->Width();
    strip.height = picture->Height();
  }
  return strip;
}

void IEditor::MarkAllDirty() noexcept {
  for (int i = 0; i < controls_.Count(); ++i) controls_.Get(i)->MarkDirty(false);
}

// Grows area to the bounding box of the dirty controls and whatever it held on entry: dirty areas
// from 10 to 30 and from 50 to 60 across give 10 to 60. The result can be true with an empty area,
// when the dirty controls have no size.
bool IEditor::CollectDirtyArea(IRectangle& area) noexcept {
  bool any = false;
  for (int i = 0; i < controls_.Count(); ++i) {
    IControl* control = controls_.Get(i);
    if (!control->NeedsRedraw()) continue;
    any = true;
    const IRectangle& d = control->DrawArea();
    if (area.IsEmpty()) {
      area = d;
    } else if (!d.IsEmpty()) {
      if (d.left < area.left) area.left = d.left;
      if (d.top < area.top) area.top = d.top;
      if (d.right > area.right) area.right = d.right;
      if (d.bottom > area.bottom) area.bottom = d.bottom;
    }
  }
  return any;
}

// Paints the controls that meet area in list order, dirty or not, because a redrawn one may lie
// under or over its neighbours. Controls outside area are marked clean too, so area has to cover
// what CollectDirtyArea reported.
bool IEditor::DrawArea(const IRectangle& area) noexcept {
  pictureCache_->DecodePending(scale_.Index());
  if (controls_.Count() == 0) return true;
  clipArea_ = area;
  for (int i = 0; i < controls_.Count(); ++i) {
    IControl* control = controls_.Get(i);
    const IRectangle& d = control->DrawArea();
    if (!area.IsEmpty() && !d.IsEmpty() && area.Meets(d)) control->Paint(*this);
    // Runs after Paint; a changed value that TakeValueFromPlugin stored in between has set
    // kRedrawAgain, so the control stays dirty for another pass.
    control->MarkClean();
  }
  return PresentArea(area);
}

bool IEditor::DrawStripArea(const IBitmapStrip& strip, const IRectangle& destination, int sourceX, int sourceY,
                            const IBlendMode& blend) noexcept {
  IRectangle r;
  if (!destination.IsEmpty() && !clipArea_.IsEmpty() && destination.Meets(clipArea_)) {
    r.left = destination.left > clipArea_.left ? destination.left : clipArea_.left;
    r.top = destination.top > clipArea_.top ? destination.top : clipArea_.top;
    r.right = destination.right < clipArea_.right ? destination.right : clipArea_.right;
    r.bottom = destination.bottom < clipArea_.bottom ? destination.bottom : clipArea_.bottom;
  }
  // A strip without picture is never drawn from.
  KitSysBitmap* surface = Surface();
  if (!surface || !strip.picture || r.IsEmpty() || r.right <= r.left || r.bottom <= r.top) return true;
  // Moves the source by as much as clipping cut from the left and top: a destination starting at
  // 10 and clipped to 25 reads from sourceX + 15, so the visible part of the picture stays in
  // place.
  int sx = sourceX + (r.left - destination.left);
  int sy = sourceY + (r.top - destination.top);
  KitRect source = {sx, sy, sx + (r.right - r.left), sy + (r.bottom - r.top)};
  const KitBlitMode mode = blend.method == IBlendMethod::Overwrite ? KitBlitMode::Copy : KitBlitMode::Alpha;
  KitBlit(surface, strip.picture, r.left, r.top, source, blend.weight, mode);
  return true;
}

bool IEditor::DrawStripFrame(const IBitmapStrip& strip, const IRectangle& destination, int frame,
                             const IBlendMode& blend) noexcept {
  return DrawStripArea(strip, destination, 0, strip.FrameTop(frame), blend);
}

// Searches from the topmost control down. Grayed controls are passed over, so the pointer reaches
// whatever lies beneath them.
int IEditor::FindTarget(int x, int y) const noexcept {
  for (int i = controls_.Count() - 1; i >= 0; --i) {
    IControl* control = controls_.Get(i);
    if (control->Grayed()) continue;
    if (control->ContainsPoint(x, y)) return i;
  }
  return -1;
}

void IEditor::ClearCapture() noexcept {
  capturedControl_ = -1;
  lastMouseX_ = -1;
  lastMouseY_ = -1;
}

void IEditor::PointerDown(int x, int y, const IMouseState& state) noexcept {
  ClearCapture();
  int target = FindTarget(x, y);
  if (target < 0) return;
  capturedControl_ = target;
  lastMouseX_ = x;
  lastMouseY_ = y;
  IControl* control = controls_.Get(target);
  // The edit begins before the handler runs, so a value the handler pushes already lies inside it.
  // PointerUp mirrors this by ending the edit after its handler.
  if (control->ParameterIndex() >= 0 && plugin_) plugin_->BeginParamEdit(control->ParameterIndex());
  control->HandleMouseDown(x, y, state);
}

void IEditor::PointerUp(int x, int y, const IMouseState& state) noexcept {
  // The captured control gets the release even when the pointer has left it; the target is read
  // before ClearCapture erases it.
  int target = capturedControl_ >= 0 ? capturedControl_ : FindTarget(x, y);
  ClearCapture();
  IControl* control = controls_.Get(target);
  if (!control) return;
  control->HandleMouseUp(x, y, state);
  if (control->ParameterIndex() >= 0 && plugin_) plugin_->EndParamEdit(control->ParameterIndex());
}

// Only a captured control is dragged. The deltas count from the previous event: a press at x 40
// followed by moves to 43 and 45 gives 3 and then 2.
void IEditor::PointerDrag(int x, int y, const IMouseState& state) noexcept {
  IControl* control = controls_.Get(capturedControl_);
  if (!control) return;
  int dx = x - lastMouseX_;
  int dy = y - lastMouseY_;
  if (dx == 0 && dy == 0) return;
  lastMouseX_ = x;
  lastMouseY_ = y;
  control->HandleMouseDrag(x, y, dx, dy, state);
}

void IEditor::PointerDoubleClick(int x, int y, const IMouseState& state) noexcept {
  ClearCapture();
  IControl* control = controls_.Get(FindTarget(x, y));
  if (control) control->HandleDoubleClick(x, y, state);
}

void IEditor::PointerWheel(int x, int y, const IMouseState& state, int steps) noexcept {
  int target = capturedControl_ >= 0 ? capturedControl_ : FindTarget(x, y);
  IControl* control = controls_.Get(target);
  if (control) control->HandleWheel(x, y, state, steps);
}

bool IEditor::KeyPressed(int x, int y, int key) noexcept {
  int candidate = capturedControl_ >= 0 ? capturedControl_ : FindTarget(x, y);
  // Refuses -1 for no target and also index 0, where SetBackground puts its picture.
  if (candidate <= 0) return false;
  IControl* control = controls_.Get(candidate);
  return control ? control->HandleKey(x, y, key) : false;
}

}  // namespace lumeta

#pragma once

#include "editor/EditorScale.h"
#include "editor/IBitmapStrip.h"
#include "editor/IBlendMode.h"
#include "editor/IRectangle.h"
#include "editor/IScaledStrip.h"
#include "framework/IEditorLink.h"
#include "framework/PointerList.h"

#include <cstddef>

namespace lumeta {

class IControl;
class IEffectBase;
class KitMemBitmap;
class KitSysBitmap;
class PictureCache;

// The editor core of one plug-in instance: a fixed-size panel of controls
// drawn from pictures. It keeps controls and parameters in step, collects
// the dirty area, runs the redraw pass and routes pointer and key input;
// it knows nothing of windows. A window layer derives from it, implements
// the overridable operations and turns its messages and timer into the
// calls below. The control list is built before the plug-in adopts the
// editor and never changes afterwards, so walking it needs no lock.
//
// The panel is laid out at 1x and drawn at one of three scales (1x, 1.5x,
// 2x). The scale follows the factor a host gives (SetHostScaleFactor)
// and, without one, the screen's that the window layer finds; the size,
// every control's areas and all input are in pixels of the scale. While
// the window is open a new scale is first asked of the host through the
// plug-in (RequestEditorSize); a host that refuses keeps the old scale.
class IEditor : public IEditorLink {
 public:
  IEditor(IEffectBase* plugin, int width, int height, int frameRate) noexcept;
  IEditor(const IEditor&) = delete;
  IEditor& operator=(const IEditor&) = delete;

  // Overridable operations, in slot order.
  // Copies area of the surface to the same place on screen.
  virtual bool PresentArea(const IRectangle& area) noexcept = 0;  // [gui-thread, no lock]
  void* OpenInParent(void* parentWindow) noexcept override = 0;  // [gui-thread, no lock]
  // Destroys the window; the core and its controls stay.
  void CloseEditorWindow() noexcept override = 0;  // [gui-thread, no lock]
  virtual void* WindowHandle() const noexcept = 0;  // [gui-thread]
  // Deletes the controls from the last to the first, then the surface;
  // pictures belong to the picture cache.
  ~IEditor() override;
  // The scale has changed to Scale(): the window layer resizes its open
  // window to Width() x Height() and shows the new surface. Nothing to do
  // while closed.
  virtual void ScaleChanged() noexcept {}  // [gui-thread, no lock]
  // Decodes the library's PNG resource; null on failure. The caller owns it.
  virtual KitMemBitmap* LoadPictureResource(int resourceId, const char* fileName) noexcept = 0;  // [gui-thread, construction]
  // The same resource's bytes, undecoded; false where it would give null.
  virtual bool FindPictureBytes(int resourceId, const char* fileName, const unsigned char** data,
                                std::size_t* size) noexcept = 0;  // [gui-thread, construction]

  // What the plug-in base calls.
  int EditorWidth() const noexcept override { return Width(); }
  int EditorHeight() const noexcept override { return Height(); }
  bool SetHostScaleFactor(double factor) noexcept override;      // [gui-thread, no lock]
  double ScaleFactor() const noexcept override { return scale_.Factor(); }  // [any-thread]
  void PushParameterToControls(int parameterIndex, double value,
                               bool isNormalized) noexcept override;             // [any-thread, lock held]
  void PushValueToControl(int controlIndex, double value) noexcept override;     // [any-thread, lock held]
  void SetParameterControlsGrayed(int parameterIndex, bool grayed) noexcept override;  // [any-thread, lock held]
  void PrepareSurfaces() noexcept override;                                      // [gui-thread, construction]

  // Building the panel, before the plug-in adopts the editor.
  // Takes ownership; answers the control's index, or -1 (and deletes it)
  // when memory runs out.
  int AddControl(IControl* control) noexcept;                           // [gui-thread, construction]
  // Puts the picture, copied plainly, at index 0 below every other control.
  void SetBackground(int resourceId, const char* fileName) noexcept;    // [gui-thread, construction]
  // The picture comes from the process's cache. Its size is read from the
  // picture's header now, and its pixels are decoded when a panel first
  // draws (DrawArea), so that making an instance decodes nothing. A picture
  // whose header cannot be read gives a strip without picture and of size
  // 0 x 0.
  IBitmapStrip LoadBitmapStrip(int resourceId, const char* fileName, int frameCount) noexcept;  // [gui-thread, construction]
  // The same picture at the three scales (resource ids and file names in
  // the order 1x, 1.5x, 2x); each scale's pixels are decoded when a panel
  // first draws at that scale.
  IScaledStrip LoadScaledStrip(const int (&resourceIds)[EditorScale::kCount],
                               const char* const (&fileNames)[EditorScale::kCount],
                               int frameCount) noexcept;  // [gui-thread, construction]
  // The background as SetBackground puts it, at every scale.
  void SetScaledBackground(const int (&resourceIds)[EditorScale::kCount],
                           const char* const (&fileNames)[EditorScale::kCount]) noexcept;  // [gui-thread, construction]

  // Redraw, on the window's thread; no locks are taken.
  void MarkAllDirty() noexcept;                     // [gui-thread]
  // area is in/out; the caller passes an empty one. True when a control
  // needed redrawing; area then bounds every dirty control.
  bool CollectDirtyArea(IRectangle& area) noexcept;  // [gui-thread]
  // Draws every control that meets area, in list order, marks every
  // control clean and presents area. The first draw of the process at a
  // scale decodes that scale's pictures.
  bool DrawArea(const IRectangle& area) noexcept;    // [gui-thread, no lock]

  // Drawing operations for controls' Paint; clipped to the pass's area.
  bool DrawStripArea(const IBitmapStrip& strip, const IRectangle& destination, int sourceX, int sourceY,
                     const IBlendMode& blend) noexcept;  // [gui-thread, no lock]
  bool DrawStripFrame(const IBitmapStrip& strip, const IRectangle& destination, int frame,
                      const IBlendMode& blend) noexcept;  // [gui-thread, no lock]

  // Input in editor pixels.
  void PointerDown(int x, int y, const IMouseState& state) noexcept;         // [gui-thread]
  void PointerUp(int x, int y, const IMouseState& state) noexcept;           // [gui-thread]
  void PointerDrag(int x, int y, const IMouseState& state) noexcept;         // [gui-thread]
  void PointerDoubleClick(int x, int y, const IMouseState& state) noexcept;  // [gui-thread]
  // steps: whole notches, positive away from the user.
  void PointerWheel(int x, int y, const IMouseState& state, int steps) noexcept;  // [gui-thread]
  // Whether a control took the key.
  bool KeyPressed(int x, int y, int key) noexcept;  // [gui-thread]

  IEffectBase* Plugin() const noexcept { return plugin_; }
  int ControlCount() const noexcept { return controls_.Count(); }
  IControl* Control(int index) const noexcept { return controls_.Get(index); }
  // The panel's size at the current scale, and as laid out at 1x.
  int Width() const noexcept { return scale_.Ceil(width_); }
  int Height() const noexcept { return scale_.Ceil(height_); }
  int LayoutWidth() const noexcept { return width_; }
  int LayoutHeight() const noexcept { return height_; }
  const EditorScale& Scale() const noexcept { return scale_; }
  // The host's factor, 0 while it gave none; the screen's, 0 while unknown.
  double HostScaleFactor() const noexcept { return hostFactor_; }
  double ScreenScaleFactor() const noexcept { return screenFactor_; }
  int FrameRate() const noexcept { return frameRate_; }
  int CapturedControl() const noexcept { return capturedControl_; }
  int LastMouseX() const noexcept { return lastMouseX_; }
  int LastMouseY() const noexcept { return lastMouseY_; }
  const IRectangle& ClipArea() const noexcept { return clipArea_; }
  // The drawing surface, made at the first request after PrepareSurfaces
  // (a window's opening or first draw), so that making an instance asks
  // nothing of the window system; null before PrepareSurfaces and when
  // memory runs out.
  KitSysBitmap* Surface() const noexcept;  // [gui-thread]

  // Lets a test keep its pictures apart from the process's; call before
  // the first LoadBitmapStrip.
  void UsePictureCache(PictureCache& cache) noexcept { pictureCache_ = &cache; }  // [gui-thread, construction]

 protected:
  // What the window layer finds out about its screen: dots per inch / 96,
  // when it opens and when the window moves to another screen. Used while
  // the host gave no factor of its own. True when the panel is at the
  // factor's scale afterwards.
  bool SetScreenScaleFactor(double factor) noexcept;  // [gui-thread, no lock]

 private:
  IBitmapStrip LoadStrip(int resourceId, const char* fileName, int frameCount, int group) noexcept;
  // Moves the panel to the scale the factors ask for; asks the host first
  // when the window is open or opening (askHost). False when the host
  // refused and the old scale stays.
  bool UpdateScale(bool askHost) noexcept;
  // The topmost control at (x, y) that is not grayed, or -1.
  int FindTarget(int x, int y) const noexcept;
  void ClearCapture() noexcept;

  IEffectBase* plugin_;
  PointerList<IControl> controls_;
  IRectangle clipArea_;
  mutable KitSysBitmap* surface_ = nullptr;
  bool surfaceWanted_ = false;
  int width_;
  int height_;
  EditorScale scale_;
  double hostFactor_ = 0.0;
  double screenFactor_ = 0.0;
  int frameRate_;
  int capturedControl_ = -1;
  int lastMouseX_ = 0;
  int lastMouseY_ = 0;
  PictureCache* pictureCache_;
};

}  // namespace lumeta

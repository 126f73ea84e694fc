/*
 * Imitates a window with a few flags: the Deliver calls pass simulated messages straight to the
 * core's pointer, key and paint handlers, and PresentArea only records the area and counts the
 * call. Opening and closing set the flag that decides whether WindowHandle answers null. The
 * Deliver calls never test that flag, so they also work while nothing is open.
 */
#include "platform/headless/IEditorHeadless.h"

#include "editor/EditorKey.h"

namespace lumeta {

IEditorHeadless::IEditorHeadless(IEffectBase* plugin, int width, int height, int frameRate,
                                 ResourceFinder finder) noexcept
    : IPlatformEditor(plugin, width, height, frameRate, finder) {}

IEditorHeadless::~IEditorHeadless() { CloseEditorWindow(); }

// The substitute stands in for the window system, so it checks what a
// window layer checks before each call into it.
bool IEditorHeadless::PresentArea(const IRectangle& area) noexcept {
  CheckLockFree("IEditorHeadless::PresentArea");
  lastPresented_ = area;
  ++presentCount_;
  return true;
}

void* IEditorHeadless::OpenInParent(void* parentWindow) noexcept {
  CheckLockFree("IEditorHeadless::OpenInParent");
  // Refused before any state changes, so an editor that is already open stays open with its old
  // parent.
  if (!openingAllowed_) return nullptr;
  SetParentWindow(parentWindow);
  open_ = true;
  capture_ = false;
  MarkAllDirty();
  return WindowHandle();
}

void IEditorHeadless::CloseEditorWindow() noexcept {
  CheckLockFree("IEditorHeadless::CloseEditorWindow");
  open_ = false;
  capture_ = false;
}

// The object's own address stands in for a window handle.
void* IEditorHeadless::WindowHandle() const noexcept {
  return open_ ? const_cast<IEditorHeadless*>(this) : nullptr;
}

bool IEditorHeadless::DeliverTimerTick() noexcept {
  IRectangle area;
  if (!CollectDirtyArea(area)) return false;
  DeliverPaint(area);
  return true;
}

void IEditorHeadless::DeliverPaint(const IRectangle& area) noexcept { DrawArea(area); }

void IEditorHeadless::DeliverPress(int x, int y, const IMouseState& state) noexcept {
  // Set before the core sees the press, so HasCapture already holds inside PointerDown.
  capture_ = true;
  PointerDown(x, y, state);
}

void IEditorHeadless::DeliverRelease(int x, int y, const IMouseState& state) noexcept {
  // Either button's release ends the capture; moves with the other still held are then dropped
  // until the next press.
  capture_ = false;
  PointerUp(x, y, state);
}

void IEditorHeadless::DeliverMove(int x, int y, const IMouseState& state) noexcept {
  if (!(state.left || state.right) || !capture_) return;
  PointerDrag(x, y, state);
}

void IEditorHeadless::DeliverDoubleClick(int x, int y, const IMouseState& state) noexcept {
  PointerDoubleClick(x, y, state);
}

void IEditorHeadless::DeliverWheel(int x, int y, const IMouseState& state, int delta) noexcept {
  // A delta of 119 gives 0 steps and -240 gives -2; the remainder is not kept for the next call.
  PointerWheel(x, y, state, delta / 120);
}

bool IEditorHeadless::DeliverKey(int x, int y, int virtualKey) noexcept {
  int key = EditorKeyFromVirtualKey(virtualKey);
  if (key == KeyNone) return false;
  return KeyPressed(x, y, key);
}

}  // namespace lumeta

#pragma once

#include "editor/IPlatformEditor.h"

namespace lumeta {

// The editor as a child window inside the host's X11 window. Each open
// editor has a display connection of its own, so that it never touches the
// host's connection, its event queue or its threads, and two instances
// stay apart. The panel lives in a server-side picture that is the
// window's background: the server repaints exposed parts by itself, and
// the window shows the panel even before the first idle call. Events are
// read, and the redraw check is run, when the host calls effEditIdle.
// Every X call runs with an error handler of this class installed only
// for its duration, so a vanished parent or server neither ends the host
// nor reaches the host's own handlers. The screen's scale is the server's
// Xft.dpi resource (96 is 1x), read when the window opens. X types are
// kept out of this header.
class IEditorX11 : public IPlatformEditor {
 public:
  IEditorX11(IEffectBase* plugin, int width, int height, int frameRate) noexcept;
  // Closes the window if it is open.
  ~IEditorX11() override;

  bool PresentArea(const IRectangle& area) noexcept override;  // [gui-thread, no lock]
  // parentWindow is the host's X11 Window id. Opening while open replaces
  // the window. Null when no window results: no display, a parent that does
  // not exist, or a screen whose pixels are not 32-bit RGB.
  void* OpenInParent(void* parentWindow) noexcept override;  // [gui-thread, no lock]
  void CloseEditorWindow() noexcept override;                // [gui-thread, no lock]
  // The child's Window id; null while closed.
  void* WindowHandle() const noexcept override;  // [gui-thread]
  // Runs the X events waiting for this editor, then the redraw check.
  void IdleEditorWindow() noexcept override;  // [gui-thread, no lock]
  // The display connection's socket while the window is open.
  int EventDescriptor() const noexcept override;  // [gui-thread]
  // Resizes the open window and its picture to the new scale's panel.
  void ScaleChanged() noexcept override;  // [gui-thread, no lock]

  // The Xft.dpi value of a resource string as the server keeps it
  // (RESOURCE_MANAGER), or 0 where it has none or not a number above 0.
  static double XftDpi(const char* resources) noexcept;  // [any-thread]

  // True once the server connection broke or the parent (and with it the
  // child) was destroyed; the editor then does nothing until it is closed.
  bool WindowLost() const noexcept;  // [gui-thread]

  // A second press of the same button within this time (ms) and distance
  // (pixels, each axis) is a double-click, as desktops count it.
  static constexpr unsigned long kDoubleClickMs = 400;
  static constexpr int kDoubleClickSlop = 4;

 private:
  struct Connection;

  void HandleEvent(const void* event) noexcept;
  void HandleButton(bool press, int button, int x, int y, unsigned modifiers, unsigned long time) noexcept;
  void HandleKey(const void* event) noexcept;
  void FreeConnection() noexcept;
  // Makes the picture and the image for the surface at the current size;
  // false when the server refused or memory ran out.
  bool MakePicture() noexcept;

  Connection* x_ = nullptr;
  // Moves drag only between a press and the release of the left or right
  // button, as the capture on Windows lasts.
  bool captured_ = false;
  bool pressArmed_ = false;
  int pressButton_ = 0;
  int pressX_ = 0;
  int pressY_ = 0;
  unsigned long pressTime_ = 0;
};

}  // namespace lumeta

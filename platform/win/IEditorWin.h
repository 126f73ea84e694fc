#pragma once

#include "editor/IPlatformEditor.h"

namespace lumeta {

// The editor as a borderless child window inside the host's window: it
// copies the surface to the screen, loads pictures from the plug-in's own
// module, checks for dirty controls on a timer and turns mouse and key
// messages into the core's events. All windows of all instances share one
// window class, registered while at least one of them exists. The
// screen's scale is the DPI of the parent window's monitor when the window
// opens, and the new one when the system says the window moved to a
// screen of another density. Handles are passed as void* so that this
// header stays free of the system's headers.
class IEditorWin : public IPlatformEditor {
 public:
  IEditorWin(IEffectBase* plugin, int width, int height, int frameRate) noexcept;
  // Closes the window if it is open.
  ~IEditorWin() override;

  // Overridable operations of the core.
  bool PresentArea(const IRectangle& area) noexcept override;  // [gui-thread, no lock]
  // Opening while open recreates the window at the same place relative to
  // the parent, at the panel's size. Null when no window results.
  void* OpenInParent(void* parentWindow) noexcept override;  // [gui-thread, no lock]
  void CloseEditorWindow() noexcept override;                // [gui-thread, no lock]
  void* WindowHandle() const noexcept override { return window_; }  // [gui-thread]
  // Resizes the open window to the new scale's panel and redraws it.
  void ScaleChanged() noexcept override;  // [gui-thread, no lock]
  // The system's news of a new density: the DPI it gives, or 0 to ask the
  // window for its own.
  void TakeScreenDpi(unsigned dpi) noexcept;  // [gui-thread, no lock]

  // Editor windows of the process that use the shared window class.
  static int ClassUseCount() noexcept;  // [gui-thread]

 private:
  void* window_ = nullptr;
};

}  // namespace lumeta

#pragma once

#include "editor/IEditor.h"

// The editor as a borderless child window inside the host's window: it
// copies the surface to the screen, loads pictures from the plug-in's own
// module, checks for dirty controls on a timer and turns mouse and key
// messages into the core's events. All windows of all instances share one
// window class, registered while at least one of them exists. Handles are
// passed as void* so that this header stays free of the system's headers.
class IEditorWin : public IEditor {
 public:
  IEditorWin(IEffectBase* plugin, int width, int height, int frameRate) noexcept;
  // Closes the window if it is open.
  ~IEditorWin() override;

  // The plug-in module's instance handle (an HINSTANCE); set right after
  // construction, before any picture is loaded.
  void SetInstanceHandle(void* instance) noexcept { instance_ = instance; }  // construction
  void* InstanceHandle() const noexcept { return instance_; }

  // Overridable operations of the core.
  bool PresentArea(const IRectangle& area) noexcept override;  // window thread, inside WM_PAINT
  // Opening while open recreates the window at the same size and place
  // relative to the parent. Null when no window results.
  void* OpenInParent(void* parentWindow) noexcept override;  // host UI thread, plug-in lock held
  void CloseEditorWindow() noexcept override;                // host UI thread
  void* WindowHandle() const noexcept override { return window_; }  // host UI thread
  KitMemBitmap* LoadPictureResource(int resourceId, const char* fileName) noexcept override;  // construction

  void* ParentWindow() const noexcept { return parent_; }

  // Editor windows of the process that use the shared window class.
  static int ClassUseCount() noexcept;  // host UI thread

 private:
  void* instance_ = nullptr;
  void* window_ = nullptr;
  void* parent_ = nullptr;
};

#pragma once

// The editor open in a window of the host's, as each window system's
// harness drives it, so that a check whose logic is the same everywhere is
// written once against this.

#include <memory>

#include "tests/host/Host.h"
#include "tests/host/checks/PanelPicture.h"

namespace lumeta {

// Keys held around a press, drag or release, whatever the window system
// calls them.
enum HeldKeys : unsigned { kNoKeys = 0, kShiftKey = 1, kControlKey = 2 };

class EditorWindow {
 public:
  EditorWindow() = default;
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;
  virtual ~EditorWindow() = default;

  virtual bool Ready() const = 0;
  virtual AEffect* Effect() const = 0;
  virtual InstanceLog& Log() = 0;

  // effEditOpen in the host's window, and effEditClose.
  virtual bool OpenEditor() = 0;
  virtual void CloseEditor() = 0;

  // Whether the editor holds the pointer, as it must from a press on.
  virtual bool HoldsPointer() = 0;
  // What the window shows now, and after the editor has had the time
  // a host gives it to redraw what changed.
  virtual bool Capture(Picture& picture) = 0;
  virtual bool CaptureRedrawn(Picture& picture) = 0;
  // The same for the window's top-left width x height pixels, at any
  // scale, after the time to redraw.
  virtual bool CaptureSizeRedrawn(Picture& picture, int width, int height) = 0;
  // The host's window takes a size the plug-in asked for.
  virtual void ResizeFrame(int width, int height) = 0;
  // The editor window's size as the window system has it.
  virtual bool ChildSize(int& width, int& height) = 0;

  // The left button, at panel coordinates.
  virtual void Press(int x, int y, unsigned keys = kNoKeys) = 0;
  virtual void Drag(int x, int y, unsigned keys = kNoKeys) = 0;
  virtual void Release(int x, int y, unsigned keys = kNoKeys) = 0;
  virtual void DoubleClick(int x, int y) = 0;

  void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
  // The panel is on screen once the editor has drawn it.
  bool Shown(Picture& picture) { return Ready() && CaptureRedrawn(picture); }
};

// The window system's harness: a plug-in instance with its editor open in
// a window of the host's placed at left, top on the screen.
std::unique_ptr<EditorWindow> OpenEditorWindow(HostContext& host, int left, int top);

}  // namespace lumeta

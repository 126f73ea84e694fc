#pragma once

// The editor in a window of the host's own, as a Windows host shows it: a
// top-level window, effEditOpen with its handle and a message loop that
// dispatches the editor's timer. Input arrives as real window messages;
// what the window shows is read back from its device context.

#include <windows.h>

#include <memory>
#include <vector>

#include "tests/host/Host.h"
#include "tests/host/checks/EditorWindow.h"
#include "tests/host/checks/PanelPicture.h"

namespace lumeta {

constexpr WPARAM kEditorTimer = 2;
constexpr DWORD kTimeoutMs = 3000;
constexpr char kEditorClass[] = "IEffectWndClass";

void PumpPending();
bool ClassRegistered(HINSTANCE module);
// What a window's top-left width x height pixels show, read from its
// device context; false when they could not be read.
bool CaptureWindowArea(HWND window, Picture& picture, int width, int height);

// Watches the editor window from outside, the way a host's subclass
// would: counts the editor's timer ticks and notes the area of every
// paint, telling paints the tick forced from those the system asked for.
struct Probe {
  WNDPROC original = nullptr;
  int ticks = 0;
  bool inTick = false;
  // Keeps the system's own paints from the editor and drops what is still
  // invalid before each tick, so that what a tick paints is exactly the
  // area the editor found dirty.
  bool isolateTicks = false;
  std::vector<RECT> tickPaints;
  int otherPaints = 0;
};

class WinEditorSession final : public EditorWindow {
 public:
  WinEditorSession(HostContext& host, int left, int top);
  ~WinEditorSession() override;

  bool Ready() const override { return child_ != nullptr; }
  bool HoldsPointer() override { return GetCapture() == child_; }
  AEffect* Effect() const override { return effect_; }
  InstanceLog& Log() override { return host_.Log(effect_); }
  HWND Frame() const { return frame_; }
  HWND Child() const { return child_; }
  Probe& Watch() { return *probe_; }
  // The module the editor registered its class with.
  HINSTANCE EditorModule() const { return module_; }

  bool OpenEditor() override;
  void CloseEditor() override;

  bool WaitTicks(int count);
  bool Capture(Picture& picture) override;
  // Waits for two ticks, which redraw whatever changed before them, then
  // reads the window.
  bool CaptureRedrawn(Picture& picture) override { return WaitTicks(2) && Capture(picture); }
  bool CaptureArea(Picture& picture, int width, int height);
  bool CaptureSizeRedrawn(Picture& picture, int width, int height) override {
    return WaitTicks(2) && CaptureArea(picture, width, height);
  }
  void ResizeFrame(int width, int height) override;
  bool ChildSize(int& width, int& height) override;

  void Press(int x, int y, unsigned keys = kNoKeys) override;
  void Drag(int x, int y, unsigned keys = kNoKeys) override;
  void Release(int x, int y, unsigned keys = kNoKeys) override;
  void DoubleClick(int x, int y) override;
  // The wheel message carries a screen position.
  void Wheel(int x, int y, int delta, unsigned keys = kNoKeys);
  // A window message straight to the editor's window.
  void Send(UINT message, WPARAM wParam, int x, int y);

 private:
  HostContext& host_;
  AEffect* effect_ = nullptr;
  HWND frame_ = nullptr;
  HWND child_ = nullptr;
  HINSTANCE module_ = nullptr;
  std::unique_ptr<Probe> probe_;
};

}  // namespace lumeta

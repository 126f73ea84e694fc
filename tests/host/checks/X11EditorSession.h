#pragma once

// The editor in an X11 window of the host's own, as a Linux host shows it:
// a top-level window on the host's display connection, effEditOpen with
// its Window id, and effEditIdle about 30 times a second. Input goes
// through the X server with the XTEST extension; what the window shows is
// read back with XGetImage.

#include <X11/Xlib.h>

#include <chrono>
#include <vector>

#include "tests/host/Host.h"
#include "tests/host/checks/EditorWindow.h"
#include "tests/host/checks/PanelPicture.h"

namespace lumeta {

void SleepMs(int ms);
// How often the host's X error handler was called; and whether it is the
// one installed, as it must be after every call into the plug-in.
int HostErrorCount();
bool HostHandlerInstalled();

// What a host passes in effEditOpen's value: its Display* or nothing.
enum class DisplayHint { Given, Zero };

class X11EditorSession final : public EditorWindow {
 public:
  X11EditorSession(HostContext& host, int left, int top, DisplayHint hint = DisplayHint::Given);
  ~X11EditorSession() override;

  bool Ready() const override { return child_ != 0; }
  AEffect* Effect() const override { return effect_; }
  InstanceLog& Log() override { return host_.Log(effect_); }
  Display* HostDisplay() const { return display_; }
  Window Frame() const { return frame_; }
  Window Child() const { return child_; }
  std::vector<Window> FrameChildren();

  bool OpenEditor() override;
  void CloseEditor() override;
  void DestroyFrame();

  void Idle();
  void Deliver();
  void Settle(int periods = 3);
  bool Capture(Picture& picture) override;
  bool CaptureRedrawn(Picture& picture) override;
  bool CaptureSizeRedrawn(Picture& picture, int width, int height) override;
  void ResizeFrame(int width, int height) override;
  bool ChildSize(int& width, int& height) override;
  bool HoldsPointer() override;

  void MoveTo(int x, int y);
  void Button(int button, bool down);
  void FakeKey(KeySym sym, bool down);
  void Press(int x, int y, unsigned keys = kNoKeys) override;
  void Press(int x, int y, unsigned keys, int button);
  void Drag(int x, int y, unsigned = kNoKeys) override { MoveTo(x, y); }
  void Release(int x, int y, unsigned keys = kNoKeys) override;
  void Release(int x, int y, unsigned keys, int button);
  void DoubleClick(int x, int y) override;
  void Wheel(int x, int y, int notches, unsigned keys = kNoKeys);

 private:
  void Modifiers(unsigned keys, bool down);

  HostContext& host_;
  int left_, top_;
  DisplayHint hint_;
  Display* display_ = nullptr;
  AEffect* effect_ = nullptr;
  Window frame_ = 0;
  Window child_ = 0;
  bool frameDestroyed_ = false;
  std::chrono::steady_clock::time_point lastPress_{};
};

}  // namespace lumeta

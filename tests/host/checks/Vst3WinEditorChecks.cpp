// The view in a window of the host's, as a Windows VST3 host shows it: a
// top-level frame, attached with its HWND, and the host's message loop;
// what the view's window shows is the panel composed in-process, pixel for
// pixel. The checks that are the same on every window system drive this
// harness through Vst3ViewWindow.

#include <windows.h>

#include <memory>

#include "tests/host/checks/PanelPicture.h"
#include "tests/host/checks/PanelReference.h"
#include "tests/host/checks/Vst3ViewWindow.h"
#include "tests/host/checks/WinEditorSession.h"
#include "tests/host/vst3/PlugFrame.h"
#include "tests/host/vst3/Vst3Host.h"
#include "tests/host/vst3/Vst3Instance.h"
#include "tools/loader/HostFrameClass.h"

namespace lumeta {

using namespace vst3;

namespace {

// The registered class name for the frame, which the constructor passes to both
// RegisterHostFrameClass and CreateWindowExA.
const char kFrameClass[] = "LumetaTestHostVst3Frame";
// OuterSize and the frame's creation both use this style, so the computed border matches the real
// one and the client area comes out at the requested size.
const DWORD kFrameStyle = WS_POPUP | WS_BORDER | WS_CLIPCHILDREN;

// Keeps the thread's messages flowing for ms milliseconds by draining the queue, then sleeping
// until something arrives or the time is up. Pump(0) drains the queue once and returns.
void Pump(int ms) {
  DWORD start = GetTickCount();
  for (;;) {
    PumpPending();
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= static_cast<DWORD>(ms)) return;
    // The check above has returned if the time is used up, so this unsigned difference cannot
    // wrap. With ms at 300 and 120 elapsed it sleeps for up to 180; an earlier message wakes it
    // and the loop measures again.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(ms) - elapsed, QS_ALLINPUT);
  }
}

// The frame's outer size for a client area of width x height.
void OuterSize(int& width, int& height) {
  // AdjustWindowRect pushes left and top below zero, so the size is a difference of edges. With a
  // border one pixel wide, a width of 200 becomes -1 to 201, which is 202.
  RECT outer = {0, 0, width, height};
  AdjustWindowRect(&outer, kFrameStyle, FALSE);
  width = outer.right - outer.left;
  height = outer.bottom - outer.top;
}

// The view attached in a frame that refuses every new size, or gives its
// window the size the view asks for.
class WinViewSession final : public Vst3ViewWindow {
 public:
  // Each step that fails returns at once with child_ still null, so Ready() is false and the
  // destructor undoes just the steps that were reached.
  explicit WinViewSession(Vst3Host& host, bool agreeToResize = false) : host_(host), frame_(false) {
    if (!RegisterHostFrameClass(kFrameClass)) {
      host_.Fail("the host's frame class could not be registered");
      return;
    }
    if (!CreateEditorView(host_, instance_, view_)) return;
    int outerWidth = kPanelWidth, outerHeight = kPanelHeight;
    OuterSize(outerWidth, outerHeight);
    window_ = CreateWindowExA(0, kFrameClass, "lumeta-testhost", kFrameStyle, 100, 100, outerWidth, outerHeight,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window_) {
      host_.Fail("the host's frame window was not created (error %lu)", static_cast<unsigned long>(GetLastError()));
      return;
    }
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
    if (agreeToResize) {
      // The sizes arrive by value, so OuterSize can turn them from client to outer size in place.
      // The callback holds this, and is set before attached so that a request made during that
      // call already gets its answer.
      frame_.AgreeToResize([this](int width, int height) {
        OuterSize(width, height);
        SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      });
    }
    // The view gets its frame before it is attached, so it can already call the frame from within
    // attached.
    view_->setFrame(&frame_);
    if (view_->attached(window_, PlatformTypes::kHWND) != kResultOk) {
      host_.Fail("attached was refused");
      return;
    }
    attached_ = true;
    // The frame was created just above without children, so its first child is the window that
    // attached made.
    child_ = GetWindow(window_, GW_CHILD);
    if (!child_) host_.Fail("no window in the host's frame after attached");
  }
  // The order matters: removed comes while the parent window still exists, and the view lets go of
  // frame_ before its release. The instance is a member, so it is destroyed after this body, when
  // the view has been released.
  ~WinViewSession() override {
    if (attached_) view_->removed();
    if (view_) {
      view_->setFrame(nullptr);
      view_->release();
    }
    if (window_) DestroyWindow(window_);
    Pump(0);
  }

  bool Ready() const override { return child_ != nullptr; }
  // Valid only once CreateEditorView has succeeded, which Ready() implies.
  Vst3Instance& Instance() override { return *instance_; }
  PlugFrame& Frame() override { return frame_; }
  IPlugView* View() override { return view_; }
  HWND HostWindow() const { return window_; }
  HWND Child() const { return child_; }
  void Run(int ms) override { Pump(ms); }
  bool Capture(Picture& picture) override {
    if (CaptureWindowArea(child_, picture, kPanelWidth, kPanelHeight)) return true;
    host_.Fail("the view's window could not be read back");
    return false;
  }
  bool CaptureSized(Picture& picture, int width, int height) override {
    if (CaptureWindowArea(child_, picture, width, height)) return true;
    host_.Fail("the view's window could not be read back at %dx%d", width, height);
    return false;
  }
  bool ChildSize(int& width, int& height) override {
    RECT client = {0, 0, 0, 0};
    // A client rectangle starts at 0,0, so right and bottom are the width and height.
    if (!GetClientRect(child_, &client)) return false;
    width = client.right;
    height = client.bottom;
    return true;
  }
  // Input as the window messages the system would send the view's window.
  void Press(int x, int y) override { Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y); }
  void Drag(int x, int y) override { Send(WM_MOUSEMOVE, MK_LBUTTON, x, y); }
  void Release(int x, int y) override { Send(WM_LBUTTONUP, 0, x, y); }

 private:
  Vst3Host& host_;
  PlugFrame frame_;
  std::unique_ptr<Vst3Instance> instance_;
  IPlugView* view_ = nullptr;
  HWND window_ = nullptr;
  HWND child_ = nullptr;
  bool attached_ = false;

  // SendMessageA returns after the view's window procedure has handled the message; the short pump
  // then lets messages and timers that follow from it run.
  void Send(UINT message, WPARAM wParam, int x, int y) {
    SendMessageA(child_, message, wParam, MAKELPARAM(x, y));
    Pump(5);
  }
};

}  // namespace

// The result is never null, even when the setup failed, so callers must ask Ready() before they
// use the view.
std::unique_ptr<Vst3ViewWindow> OpenVst3ViewWindow(Vst3Host& host, bool agreeToResize) {
  return std::make_unique<WinViewSession>(host, agreeToResize);
}

VST3_CHECK(Vst3EditorWinShowsThePanel, "vst3.editor.window") {
  WinViewSession session(host);
  if (!session.Ready()) return;
  if (GetParent(session.Child()) != session.HostWindow()) host.Fail("the view's window is not a child of the host's");
  LONG style = GetWindowLongA(session.Child(), GWL_STYLE);
  if (!(style & WS_CHILD) || !(style & WS_VISIBLE)) host.Fail("the view's window style is 0x%lX", style);
  RECT client = {0, 0, 0, 0};
  GetClientRect(session.Child(), &client);
  if (client.right != kPanelWidth || client.bottom != kPanelHeight) {
    host.Fail("the view's window is %ldx%ld", client.right, client.bottom);
  }
  // Gives the view time to paint through the message loop before its pixels are read.
  Pump(300);
  ReferencePanel reference(host.Vst2());
  Picture composed, shown;
  if (!reference.Compose(composed) || !session.Capture(shown)) return;
  // Two blank pictures would compare as equal, so the reference must first prove to have real
  // content.
  if (DistinctColours(composed) < 16) host.Fail("the composed panel has hardly any colours: no pictures?");
  ExpectSame(host.Vst2(), "the view's window against the panel composed in-process", shown, composed);
}

}  // namespace lumeta

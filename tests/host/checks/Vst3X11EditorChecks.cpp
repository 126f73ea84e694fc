// The view in an X11 window of the host's, as a Linux VST3 host shows it:
// the host's run loop, reached through its IPlugFrame, is all that drives
// the view; what it shows is the panel composed in-process, pixel for
// pixel. The checks that are the same on every window system drive this
// harness through Vst3ViewWindow.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/host/checks/PanelPicture.h"
#include "tests/host/checks/PanelPng.h"
#include "tests/host/checks/PanelReference.h"
#include "tests/host/checks/Vst3ViewWindow.h"
#include "tests/host/checks/X11Capture.h"
#include "tests/host/vst3/PlugFrame.h"
#include "tests/host/vst3/Vst3Host.h"
#include "tests/host/vst3/Vst3Instance.h"

namespace lumeta {

using namespace vst3;

namespace {

constexpr int kLeft = 100, kTop = 100;

// A top-level window on the host's own connection, the view attached in
// it with a frame that does or does not offer a run loop, and that refuses
// every new size or gives its window the size the view asks for.
class X11ViewSession final : public Vst3ViewWindow {
 public:
  X11ViewSession(Vst3Host& host, bool runLoop, bool agreeToResize = false) : host_(host), frame_(runLoop) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
      host_.Fail("the test host has no X display");
      return;
    }
    if (!CreateEditorView(host_, instance_, view_)) return;
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), kLeft, kTop, kPanelWidth, kPanelHeight, 0,
                            CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(display_, window_);
    XSync(display_, False);
    if (agreeToResize) {
      frame_.AgreeToResize([this](int width, int height) {
        XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(display_, False);
      });
    }
    view_->setFrame(&frame_);
    void* parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(window_));
    if (view_->attached(parent, PlatformTypes::kX11EmbedWindowID) != kResultOk) {
      host_.Fail("attached was refused");
      return;
    }
    attached_ = true;
    XSync(display_, False);
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, window_, &root, &up, &children, &count) && count == 1) child_ = children[0];
    if (children) XFree(children);
    if (!child_) host_.Fail("%u windows in the host's window after attached", count);
  }
  ~X11ViewSession() override {
    Remove();
    if (view_) {
      view_->setFrame(nullptr);
      view_->release();
    }
    if (display_) {
      if (window_) XDestroyWindow(display_, window_);
      XCloseDisplay(display_);
    }
  }

  bool Ready() const override { return child_ != 0; }
  Vst3Instance& Instance() override { return *instance_; }
  PlugFrame& Frame() override { return frame_; }
  IPlugView* View() override { return view_; }
  Display* HostDisplay() { return display_; }
  Window Child() const { return child_; }

  void Remove() {
    if (attached_ && view_->removed() != kResultOk) host_.Fail("removed was refused");
    attached_ = false;
  }
  // The host's UI thread for a while: its run loop, or only time passing.
  void Run(int ms) override {
    XSync(display_, False);
    frame_.Run(ms);
  }
  bool Capture(Picture& picture) override {
    if (!CaptureX11Window(display_, child_, picture)) {
      host_.Fail("the view's window could not be read back");
      return false;
    }
    return true;
  }
  bool CaptureSized(Picture& picture, int width, int height) override {
    if (!CaptureX11Area(display_, child_, width, height, picture)) {
      host_.Fail("the view's window could not be read back at %dx%d", width, height);
      return false;
    }
    return true;
  }
  bool ChildSize(int& width, int& height) override {
    XWindowAttributes attributes;
    XSync(display_, False);
    if (!XGetWindowAttributes(display_, child_, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
  }
  // Input through the server, as a user's: the pointer moves on the
  // screen, and the button goes down and up where it is.
  void Press(int x, int y) override {
    MoveTo(x, y);
    Button(true);
  }
  void Drag(int x, int y) override { MoveTo(x, y); }
  // A move to where the pointer already is would be one more motion
  // event than a user's release makes.
  void Release(int x, int y) override {
    if (x != pointerX_ || y != pointerY_) MoveTo(x, y);
    Button(false);
  }

 private:
  Vst3Host& host_;
  PlugFrame frame_;
  Display* display_ = nullptr;
  std::unique_ptr<Vst3Instance> instance_;
  IPlugView* view_ = nullptr;
  Window window_ = 0;
  Window child_ = 0;
  bool attached_ = false;
  int pointerX_ = -1, pointerY_ = -1;

  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), kLeft + x, kTop + y, CurrentTime);
    pointerX_ = x;
    pointerY_ = y;
    Run(10);
  }
  void Button(bool down) {
    XTestFakeButtonEvent(display_, Button1, down ? True : False, CurrentTime);
    Run(10);
  }
};

std::string ScreenshotPath() {
  const char* folder = std::getenv("LUMETA_SCREENSHOT_DIR");
  return std::string(folder && folder[0] ? folder : ".") + "/panel-vst3-x11.png";
}

}  // namespace

// The checks shared with other window systems get the frame a Linux host
// gives: one with a run loop.
std::unique_ptr<Vst3ViewWindow> OpenVst3ViewWindow(Vst3Host& host, bool agreeToResize) {
  return std::make_unique<X11ViewSession>(host, true, agreeToResize);
}

VST3_CHECK(Vst3EditorX11ShowsThePanel, "vst3.editor.window") {
  X11ViewSession session(host, true);
  if (!session.Ready()) return;
  PlugFrame& frame = session.Frame();
  if (frame.RunLoopQueries() < 1) host.Fail("attached did not ask the frame for its run loop");
  if (frame.Fds().size() != 1)
    host.Fail("%u descriptors registered, not the X connection's one", static_cast<unsigned>(frame.Fds().size()));
  if (frame.Timers().size() != 1 || (!frame.Timers().empty() && frame.Timers()[0].milliseconds != 40)) {
    host.Fail("%u timers registered, not one of 40 ms", static_cast<unsigned>(frame.Timers().size()));
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(session.HostDisplay(), session.Child(), &attributes) || attributes.width != kPanelWidth ||
      attributes.height != kPanelHeight || attributes.x != 0 || attributes.y != 0 ||
      attributes.map_state != IsViewable) {
    host.Fail("the view's window is %dx%d at %d,%d, map state %d", attributes.width, attributes.height, attributes.x,
              attributes.y, attributes.map_state);
  }
  session.Run(200);
  if (frame.TimerCalls() < 2) host.Fail("the view's timer ran %d times in 200 ms", frame.TimerCalls());
  ReferencePanel reference(host.Vst2());
  Picture composed, shown;
  if (!reference.Compose(composed) || !session.Capture(shown)) return;
  if (DistinctColours(composed) < 16) host.Fail("the composed panel has hardly any colours: no pictures?");
  ExpectSame(host.Vst2(), "the view's window against the panel composed in-process", shown, composed);
  SaveScreenshot(host.Vst2(), ScreenshotPath(), shown);

  session.Remove();
  if (!frame.Fds().empty() || !frame.Timers().empty()) host.Fail("removed left its descriptor or timer registered");
  if (frame.StrayUnregisters() != 0) host.Fail("the view unregistered what it had not registered");
  session.Run(100);
}

// A host without a run loop still sees the panel; it only cannot take
// input.
VST3_CHECK(Vst3EditorX11WithoutRunLoop, "vst3.editor.noRunLoop") {
  X11ViewSession session(host, false);
  if (!session.Ready()) return;
  session.Run(200);
  ReferencePanel reference(host.Vst2());
  Picture composed, shown;
  if (!reference.Compose(composed) || !session.Capture(shown)) return;
  ExpectSame(host.Vst2(), "the view without a run loop against the panel composed in-process", shown, composed);
}

}  // namespace lumeta

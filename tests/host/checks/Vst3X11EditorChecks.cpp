// The view in an X11 window of the host's, as a Linux VST3 host shows it:
// the host's run loop, reached through its IPlugFrame, is all that drives
// the view; what it shows is the panel composed in-process, pixel for
// pixel; a drag reaches the host as one edit gesture.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/host/checks/PanelPicture.h"
#include "tests/host/checks/PanelPng.h"
#include "tests/host/checks/PanelReference.h"
#include "tests/host/checks/X11Capture.h"
#include "tests/host/vst3/PlugFrame.h"
#include "tests/host/vst3/SideBySide.h"
#include "tests/host/vst3/Vst3Host.h"
#include "tests/host/vst3/Vst3Instance.h"

namespace lumeta {

using namespace vst3;

namespace {

constexpr int kLeft = 100, kTop = 100;

// A top-level window on the host's own connection, the view attached in
// it with a frame that does or does not offer a run loop.
class X11ViewSession {
 public:
  X11ViewSession(Vst3Host& host, bool runLoop) : host_(host), frame_(runLoop) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
      host_.Fail("the test host has no X display");
      return;
    }
    instance_ = host_.Create();
    if (!instance_) return;
    view_ = instance_->Controller()->createView(kEditorViewType);
    if (!view_) {
      host_.Fail("createView gave no view");
      return;
    }
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), kLeft, kTop, kPanelWidth, kPanelHeight, 0,
                            CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(display_, window_);
    XSync(display_, False);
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
  ~X11ViewSession() {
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

  bool Ready() const { return child_ != 0; }
  Vst3Instance& Instance() { return *instance_; }
  PlugFrame& Frame() { return frame_; }
  IPlugView* View() { return view_; }
  Display* HostDisplay() { return display_; }
  Window Child() const { return child_; }

  void Remove() {
    if (attached_ && view_->removed() != kResultOk) host_.Fail("removed was refused");
    attached_ = false;
  }
  // The host's UI thread for a while: its run loop, or only time passing.
  void Run(int ms) {
    XSync(display_, False);
    frame_.Run(ms);
  }
  bool Capture(Picture& picture) {
    if (!CaptureX11Window(display_, child_, picture)) {
      host_.Fail("the view's window could not be read back");
      return false;
    }
    return true;
  }
  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), kLeft + x, kTop + y, CurrentTime);
    Run(10);
  }
  void Button(bool down) {
    XTestFakeButtonEvent(display_, Button1, down ? True : False, CurrentTime);
    Run(10);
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
};

std::string ScreenshotPath() {
  const char* folder = std::getenv("LUMETA_SCREENSHOT_DIR");
  return std::string(folder && folder[0] ? folder : ".") + "/panel-vst3-x11.png";
}

}  // namespace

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

// A press, a drag of ten one-pixel steps up and a release on the Mix knob:
// the host hears beginEdit, one performEdit per step with the value the
// knob moved to, and endEdit; the controller holds the value; the window
// shows the panel as composed with it. The sound waits for the host.
VST3_CHECK(Vst3EditorX11DragReachesTheHost, "vst3.editor.drag") {
  X11ViewSession session(host, true);
  if (!session.Ready()) return;
  session.Run(100);
  ComponentHandler& handler = session.Instance().Handler();
  handler.Clear();
  const int x = 38, y = 63, steps = 10;
  const double kPixelsPerRange = 31.0 * 4.0;
  session.MoveTo(x, y);
  session.Button(true);
  for (int i = 1; i <= steps; ++i) session.MoveTo(x, y - i);
  session.Button(false);
  session.Run(100);
  const std::vector<EditRecord>& edits = handler.Edits();
  if (edits.size() != static_cast<std::size_t>(steps) + 2) {
    host.Fail("%u edit calls instead of %d", static_cast<unsigned>(edits.size()), steps + 2);
  } else {
    if (edits.front().kind != EditKind::kBegin || edits.front().id != 0) host.Fail("the gesture did not begin on Mix");
    if (edits.back().kind != EditKind::kEnd || edits.back().id != 0) host.Fail("the gesture did not end on Mix");
    for (int i = 1; i <= steps; ++i) {
      const EditRecord& e = edits[static_cast<std::size_t>(i)];
      double want = 0.5 + i / kPixelsPerRange;
      if (e.kind != EditKind::kPerform || e.id != 0 || std::fabs(e.value - want) > 1e-6) {
        host.Fail("step %d: edit %d of %u to %.7f instead of performEdit of Mix to %.7f", i, static_cast<int>(e.kind),
                  e.id, e.value, want);
      }
    }
  }
  double want = 0.5 + steps / kPixelsPerRange;
  double got = session.Instance().Controller()->getParamNormalized(0);
  if (std::fabs(got - want) > 1e-6) host.Fail("Mix reads %.7f on the controller after the drag, not %.7f", got, want);
  if (!handler.Restarts().empty()) host.Fail("the drag asked the host for a restart");

  ReferencePanel reference(host.Vst2());
  reference.Effect()->setParameter(reference.Effect(), 0, static_cast<float>(got));
  Picture composed, shown;
  if (reference.Compose(composed) && session.Capture(shown)) {
    ExpectSame(host.Vst2(), "the view after the drag against the panel composed with that Mix", shown, composed);
  }
  // The host moves a value itself: the view follows, and no edit comes back.
  handler.Clear();
  Picture dragged = shown;
  session.Instance().Controller()->setParamNormalized(0, 0.25);
  session.Run(400);
  if (session.Capture(shown) && Compare(shown, dragged).count == 0) {
    host.Fail("the view did not change after setParamNormalized");
  }
  reference.Effect()->setParameter(reference.Effect(), 0, 0.25f);
  if (reference.Compose(composed) && session.Capture(shown)) {
    ExpectSame(host.Vst2(), "the view after setParamNormalized against the panel composed with it", shown, composed);
  }
  if (!handler.Edits().empty())
    host.Fail("setParamNormalized came back as %u edits", static_cast<unsigned>(handler.Edits().size()));

  // Neither the drag nor the host's value reached the sound: the
  // processor hears only its queues, and the host has sent nothing.
  AEffect* effect = CreateVst2Reference(host, 44100.0f);
  if (!effect || !session.Instance().Start(SymbolicSampleSizes::kSample32, 44100.0, 512)) return;
  std::vector<RenderBlock> blocks(2, RenderBlock{512, {}});
  StereoSignal<double> signal = TestSignal(TotalFrames(blocks));
  StereoSignal<float> heard, silent;
  if (!RenderVst3(host, session.Instance(), blocks, signal, heard)) return;
  RenderVst2(effect, blocks, signal, silent);
  if (FirstDifference(heard, silent) >= 0) host.Fail("the editor's edits changed the sound before the host sent them");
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

// The view in an X11 window of the host's, as a Linux VST3 host shows it:
// the host's run loop, reached through its IPlugFrame, is all that drives
// the view; what it shows is the panel composed in-process, pixel for
// pixel, at 1x and at the host's content scale; a drag reaches the host as
// one edit gesture.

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
// it with a frame that does or does not offer a run loop, and that refuses
// every new size or gives its window the size the view asks for.
class X11ViewSession {
 public:
  X11ViewSession(Vst3Host& host, bool runLoop, bool agreeToResize = false) : host_(host), frame_(runLoop) {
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
  bool CaptureSized(Picture& picture, int width, int height) {
    if (!CaptureX11Area(display_, child_, width, height, picture)) {
      host_.Fail("the view's window could not be read back at %dx%d", width, height);
      return false;
    }
    return true;
  }
  bool ChildSize(int& width, int& height) {
    XWindowAttributes attributes;
    XSync(display_, False);
    if (!XGetWindowAttributes(display_, child_, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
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

// A press at (x, y) on the Mix knob, steps moves up by stepPixels each and
// a release: the host hears beginEdit, one performEdit per step with the
// value the knob moved to (a step of one 1x pixel raises Mix by 1/124),
// and endEdit.
void DragMix(X11ViewSession& session, int x, int y, int steps, int stepPixels) {
  session.MoveTo(x, y);
  session.Button(true);
  for (int i = 1; i <= steps; ++i) session.MoveTo(x, y - i * stepPixels);
  session.Button(false);
  session.Run(100);
}

void ExpectMixGesture(Vst3Host& host, const ComponentHandler& handler, int steps) {
  const double kPixelsPerRange = 31.0 * 4.0;
  const std::vector<EditRecord>& edits = handler.Edits();
  if (edits.size() != static_cast<std::size_t>(steps) + 2) {
    host.Fail("%u edit calls instead of %d", static_cast<unsigned>(edits.size()), steps + 2);
    return;
  }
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

IPlugViewContentScaleSupport* ContentScale(Vst3Host& host, IPlugView* view) {
  void* scale = nullptr;
  if (view->queryInterface(kIPlugViewContentScaleSupportIid.bytes, &scale) != kResultOk || !scale) {
    host.Fail("the view answers no IPlugViewContentScaleSupport");
    return nullptr;
  }
  return static_cast<IPlugViewContentScaleSupport*>(scale);
}

bool ExpectViewSize(Vst3Host& host, IPlugView* view, int width, int height, const char* what) {
  ViewRect rect{};
  if (view->getSize(&rect) == kResultOk && rect.right - rect.left == width && rect.bottom - rect.top == height) {
    return true;
  }
  host.Fail("%s: getSize gives %dx%d, not %dx%d", what, rect.right - rect.left, rect.bottom - rect.top, width, height);
  return false;
}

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
  const int steps = 10;
  DragMix(session, 38, 63, steps, 1);
  ExpectMixGesture(host, handler, steps);
  double want = 0.5 + steps / (31.0 * 4.0);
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

// The host's content scale while the view is open, with a host that
// agrees: each new scale is asked for once through resizeView, the host
// resizes its window and calls onSize, and the view then has the new
// size and shows the panel composed in-process at that scale. A factor
// that rounds to the scale in use asks nothing. At 2x a drag twice as
// long in pixels, the same hand movement, moves Mix as far as at 1x.
VST3_CHECK(Vst3EditorX11TakesTheHostsScaleWhileOpen, "vst3.editor.scaleWhileOpen") {
  X11ViewSession session(host, true, true);
  if (!session.Ready()) return;
  IPlugViewContentScaleSupport* scale = ContentScale(host, session.View());
  if (!scale) return;
  session.Run(100);
  ReferencePanel reference(host.Vst2());
  PlugFrame& frame = session.Frame();
  struct Case {
    float factor;
    int width, height;
    bool asks;
  };
  const Case kCases[] = {
      {2.0f, 848, 208, true}, {2.2f, 848, 208, false}, {1.5f, 636, 156, true},
      {1.0f, 424, 104, true}, {2.0f, 848, 208, true},
  };
  for (const Case& c : kCases) {
    const std::size_t before = frame.Requests().size();
    if (scale->setContentScaleFactor(c.factor) != kResultTrue) host.Fail("the %gx factor was not taken", c.factor);
    const std::size_t asked = frame.Requests().size() - before;
    if (asked != (c.asks ? 1u : 0u)) {
      host.Fail("at %gx the view asked the host %u times", c.factor, static_cast<unsigned>(asked));
    } else if (c.asks) {
      const PlugFrame::SizeRequest& r = frame.Requests().back();
      if (r.width != c.width || r.height != c.height || r.onSizeAnswer != kResultOk) {
        host.Fail("at %gx the view asked for %dx%d and onSize answered %d", c.factor, r.width, r.height,
                  static_cast<int>(r.onSizeAnswer));
      }
    }
    if (!ExpectViewSize(host, session.View(), c.width, c.height, "after the new scale")) continue;
    session.Run(200);
    int width = 0, height = 0;
    if (!session.ChildSize(width, height) || width != c.width || height != c.height) {
      host.Fail("at %gx the view's window is %dx%d", c.factor, width, height);
      continue;
    }
    Picture composed, shown;
    if (!reference.ComposeAt(c.factor, composed, width, height) || !session.CaptureSized(shown, width, height))
      continue;
    ExpectSameSized(host.Vst2(), "the view at the new scale against the panel composed in-process at it", shown,
                    composed, width, height);
  }
  ComponentHandler& handler = session.Instance().Handler();
  handler.Clear();
  DragMix(session, 2 * 38, 2 * 63, 10, 2);
  ExpectMixGesture(host, handler, 10);
  scale->release();
}

// A host that refuses the new size: the view stays at 1x, tells the host
// the factor was not taken, shows the 1x panel and still takes a drag.
VST3_CHECK(Vst3EditorX11KeepsItsScaleWhenTheHostRefuses, "vst3.editor.scaleRefused") {
  X11ViewSession session(host, true);
  if (!session.Ready()) return;
  IPlugViewContentScaleSupport* scale = ContentScale(host, session.View());
  if (!scale) return;
  session.Run(100);
  if (scale->setContentScaleFactor(2.0f) != kResultFalse) host.Fail("a refused resize still counted as taken");
  const std::vector<PlugFrame::SizeRequest>& requests = session.Frame().Requests();
  if (requests.size() != 1 || requests[0].width != 848 || requests[0].height != 208) {
    host.Fail("the view did not ask the host once for 848x208 (%u requests)", static_cast<unsigned>(requests.size()));
  }
  ExpectViewSize(host, session.View(), kPanelWidth, kPanelHeight, "after the refusal");
  session.Run(200);
  int width = 0, height = 0;
  if (!session.ChildSize(width, height) || width != kPanelWidth || height != kPanelHeight) {
    host.Fail("after the refusal the view's window is %dx%d", width, height);
  }
  ReferencePanel reference(host.Vst2());
  Picture composed, shown;
  if (reference.Compose(composed) && session.Capture(shown)) {
    ExpectSame(host.Vst2(), "the view after the refusal against the 1x panel composed in-process", shown, composed);
  }
  ComponentHandler& handler = session.Instance().Handler();
  handler.Clear();
  DragMix(session, 38, 63, 10, 1);
  ExpectMixGesture(host, handler, 10);
  scale->release();
}

}  // namespace lumeta

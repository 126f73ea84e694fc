// The view the controller makes, before any window: one at a time, only
// for "editor", this system's window type only, the panel's fixed size.
// Then the view in a window of the host's, on whichever window system the
// build has: a drag reaches the host as one edit gesture, and the host's
// content scale while open is asked of the host and shown pixel for pixel.

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/host/checks/PanelPicture.h"
#include "tests/host/checks/PanelReference.h"
#include "tests/host/checks/Vst3ViewWindow.h"
#include "tests/host/vst3/PlugFrame.h"
#include "tests/host/vst3/SideBySide.h"
#include "tests/host/vst3/Vst3Host.h"
#include "tests/host/vst3/Vst3Instance.h"

namespace lumeta {

using namespace vst3;

namespace {

// A step of one 1x pixel raises Mix by 1/124.
constexpr double kPixelsPerRange = 31.0 * 4.0;

// A press at (x, y) on the Mix knob, steps moves up by stepPixels each and
// a release there.
void DragMix(Vst3ViewWindow& window, int x, int y, int steps, int stepPixels) {
  window.Press(x, y);
  for (int i = 1; i <= steps; ++i) window.Drag(x, y - i * stepPixels);
  window.Release(x, y - steps * stepPixels);
  window.Run(100);
}

// What the host must hear of DragMix: beginEdit, one performEdit per step
// with the value the knob moved to, and endEdit.
void ExpectMixGesture(Vst3Host& host, const ComponentHandler& handler, int steps) {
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

}  // namespace

bool CreateEditorView(Vst3Host& host, std::unique_ptr<Vst3Instance>& instance, IPlugView*& view) {
  instance = host.Create();
  if (!instance) return false;
  view = instance->Controller()->createView(kEditorViewType);
  if (view) return true;
  host.Fail("createView gave no view");
  return false;
}

VST3_CHECK(Vst3EditorViewRules, "vst3.editor.view") {
  auto instance = host.Create();
  if (!instance) return;
  IEditController* controller = instance->Controller();
  for (const char* name : {"other", "Editor", "editor2", ""}) {
    IPlugView* wrong = controller->createView(name);
    if (wrong) {
      host.Fail("createView(\"%s\") gave a view", name);
      wrong->release();
    }
  }
  if (controller->createView(nullptr)) host.Fail("createView(null) gave a view");
  IPlugView* view = controller->createView(kEditorViewType);
  if (!view) {
    host.Fail("createView(\"editor\") gave no view");
    return;
  }
  IPlugView* second = controller->createView(kEditorViewType);
  if (second) {
    host.Fail("a second view was made while the first lives");
    second->release();
  }
#ifdef _WIN32
  const char* own = PlatformTypes::kHWND;
#else
  const char* own = PlatformTypes::kX11EmbedWindowID;
#endif
  const char* kTypes[] = {PlatformTypes::kHWND,   PlatformTypes::kX11EmbedWindowID, PlatformTypes::kNSView,
                          PlatformTypes::kHIView, PlatformTypes::kUIView,           "",
                          "x11embedwindowid"};
  for (const char* type : kTypes) {
    tresult want = std::strcmp(type, own) == 0 ? kResultTrue : kResultFalse;
    if (view->isPlatformTypeSupported(type) != want) host.Fail("isPlatformTypeSupported(\"%s\")", type);
  }
  if (view->isPlatformTypeSupported(nullptr) == kResultTrue) host.Fail("isPlatformTypeSupported(null) answered true");
  ViewRect rect{-1, -1, -1, -1};
  if (view->getSize(&rect) != kResultOk || rect.left != 0 || rect.top != 0 || rect.right != kPanelWidth ||
      rect.bottom != kPanelHeight) {
    host.Fail("getSize gave %d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
  }
  if (view->getSize(nullptr) == kResultOk) host.Fail("getSize(null) answered kResultOk");
  if (view->canResize() != kResultFalse) host.Fail("canResize did not answer kResultFalse");
  // A window type that is not ours, or no parent, is refused.
  if (view->attached(reinterpret_cast<void*>(1), PlatformTypes::kNSView) == kResultOk) host.Fail("attached as NSView");
  if (view->attached(nullptr, own) == kResultOk) host.Fail("attached to no parent");
  PlugFrame frame(true);
  if (view->setFrame(&frame) != kResultOk) host.Fail("setFrame was refused");
  // The run loop is the window's, asked for when a window exists.
  if (frame.RunLoopQueries() != 0) host.Fail("setFrame asked the frame for its run loop");
  view->setFrame(nullptr);
  if (frame.ExtraReferences() != 0)
    host.Fail("setFrame(null) kept %u references to the frame", frame.ExtraReferences());
  uint32 left = view->release();
  if (left != 0) host.Fail("the view's last release left %u references", left);
  // Once it is gone, a new one may be made.
  IPlugView* again = controller->createView(kEditorViewType);
  if (!again) host.Fail("no view after the first was released");
  if (again) again->release();
}

// A press, a drag of ten one-pixel steps up and a release on the Mix knob:
// the host hears beginEdit, one performEdit per step with the value the
// knob moved to, and endEdit; the controller holds the value; the window
// shows the panel as composed with it. The sound waits for the host.
VST3_CHECK(Vst3EditorDragReachesTheHost, "vst3.editor.drag") {
  std::unique_ptr<Vst3ViewWindow> window = OpenVst3ViewWindow(host, false);
  if (!window->Ready()) return;
  window->Run(200);
  ComponentHandler& handler = window->Instance().Handler();
  handler.Clear();
  const int steps = 10;
  DragMix(*window, 38, 63, steps, 1);
  ExpectMixGesture(host, handler, steps);
  double want = 0.5 + steps / kPixelsPerRange;
  double got = window->Instance().Controller()->getParamNormalized(0);
  if (std::fabs(got - want) > 1e-6) host.Fail("Mix reads %.7f on the controller after the drag, not %.7f", got, want);
  if (!handler.Restarts().empty()) host.Fail("the drag asked the host for a restart");

  window->Run(200);
  ReferencePanel reference(host.Vst2());
  reference.Effect()->setParameter(reference.Effect(), 0, static_cast<float>(got));
  Picture composed, shown;
  if (reference.Compose(composed) && window->Capture(shown)) {
    ExpectSame(host.Vst2(), "the view after the drag against the panel composed with that Mix", shown, composed);
  }
  // The host moves a value itself: the view follows, and no edit comes back.
  handler.Clear();
  Picture dragged = shown;
  window->Instance().Controller()->setParamNormalized(0, 0.25);
  window->Run(400);
  if (window->Capture(shown) && Compare(shown, dragged).count == 0) {
    host.Fail("the view did not change after setParamNormalized");
  }
  reference.Effect()->setParameter(reference.Effect(), 0, 0.25f);
  if (reference.Compose(composed) && window->Capture(shown)) {
    ExpectSame(host.Vst2(), "the view after setParamNormalized against the panel composed with it", shown, composed);
  }
  if (!handler.Edits().empty())
    host.Fail("setParamNormalized came back as %u edits", static_cast<unsigned>(handler.Edits().size()));

  // Neither the drag nor the host's value reached the sound: the
  // processor hears only its queues, and the host has sent nothing.
  AEffect* effect = CreateVst2Reference(host, 44100.0f);
  if (!effect || !window->Instance().Start(SymbolicSampleSizes::kSample32, 44100.0, 512)) return;
  std::vector<RenderBlock> blocks(2, RenderBlock{512, {}});
  StereoSignal<double> signal = TestSignal(TotalFrames(blocks));
  StereoSignal<float> heard, silent;
  if (!RenderVst3(host, window->Instance(), blocks, signal, heard)) return;
  RenderVst2(effect, blocks, signal, silent);
  if (FirstDifference(heard, silent) >= 0) host.Fail("the editor's edits changed the sound before the host sent them");
}

// The host's content scale while the view is open, with a host that
// agrees: each new scale is asked for once through resizeView, the host
// resizes its window and calls onSize, and the view then has the new
// size and shows the panel composed in-process at that scale. A factor
// that rounds to the scale in use asks nothing. At 2x a drag twice as
// long in pixels, the same hand movement, moves Mix as far as at 1x.
VST3_CHECK(Vst3EditorTakesTheHostsScaleWhileOpen, "vst3.editor.scaleWhileOpen") {
  std::unique_ptr<Vst3ViewWindow> window = OpenVst3ViewWindow(host, true);
  if (!window->Ready()) return;
  IPlugViewContentScaleSupport* scale = ContentScale(host, window->View());
  if (!scale) return;
  window->Run(200);
  ReferencePanel reference(host.Vst2());
  PlugFrame& frame = window->Frame();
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
        host.Fail("at %gx the view asked for %dx%d and onSize answered %ld", c.factor, r.width, r.height,
                  static_cast<long>(r.onSizeAnswer));
      }
    }
    if (!ExpectViewSize(host, window->View(), c.width, c.height, "after the new scale")) continue;
    window->Run(300);
    int width = 0, height = 0;
    if (!window->ChildSize(width, height) || width != c.width || height != c.height) {
      host.Fail("at %gx the view's window is %dx%d", c.factor, width, height);
      continue;
    }
    Picture composed, shown;
    if (!reference.ComposeAt(c.factor, composed, width, height) || !window->CaptureSized(shown, width, height))
      continue;
    ExpectSameSized(host.Vst2(), "the view at the new scale against the panel composed in-process at it", shown,
                    composed, width, height);
  }
  ComponentHandler& handler = window->Instance().Handler();
  handler.Clear();
  DragMix(*window, 2 * 38, 2 * 63, 10, 2);
  ExpectMixGesture(host, handler, 10);
  scale->release();
}

// A host that refuses the new size: the view stays at 1x, tells the host
// the factor was not taken, shows the 1x panel and still takes a drag.
VST3_CHECK(Vst3EditorKeepsItsScaleWhenTheHostRefuses, "vst3.editor.scaleRefused") {
  std::unique_ptr<Vst3ViewWindow> window = OpenVst3ViewWindow(host, false);
  if (!window->Ready()) return;
  IPlugViewContentScaleSupport* scale = ContentScale(host, window->View());
  if (!scale) return;
  window->Run(200);
  if (scale->setContentScaleFactor(2.0f) != kResultFalse) host.Fail("a refused resize still counted as taken");
  const std::vector<PlugFrame::SizeRequest>& requests = window->Frame().Requests();
  if (requests.size() != 1 || requests[0].width != 848 || requests[0].height != 208) {
    host.Fail("the view did not ask the host once for 848x208 (%u requests)", static_cast<unsigned>(requests.size()));
  }
  ExpectViewSize(host, window->View(), kPanelWidth, kPanelHeight, "after the refusal");
  window->Run(300);
  int width = 0, height = 0;
  if (!window->ChildSize(width, height) || width != kPanelWidth || height != kPanelHeight) {
    host.Fail("after the refusal the view's window is %dx%d", width, height);
  }
  ReferencePanel reference(host.Vst2());
  Picture composed, shown;
  if (reference.Compose(composed) && window->Capture(shown)) {
    ExpectSame(host.Vst2(), "the view after the refusal against the 1x panel composed in-process", shown, composed);
  }
  ComponentHandler& handler = window->Instance().Handler();
  handler.Clear();
  DragMix(*window, 38, 63, 10, 1);
  ExpectMixGesture(host, handler, 10);
  scale->release();
}

}  // namespace lumeta

// The view in a window of the host's, as a Windows VST3 host shows it: a
// top-level frame, attached with its HWND, and the host's message loop;
// what the view's window shows is the panel composed in-process, pixel for
// pixel, at 1x and at the host's content scale; a drag reaches the host as
// one edit gesture.

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "tests/host/checks/PanelPicture.h"
#include "tests/host/checks/PanelReference.h"
#include "tests/host/vst3/PlugFrame.h"
#include "tests/host/vst3/SideBySide.h"
#include "tests/host/vst3/Vst3Host.h"
#include "tests/host/vst3/Vst3Instance.h"
#include "tools/loader/HostFrameClass.h"

namespace lumeta {

using namespace vst3;

namespace {

const char kFrameClass[] = "LumetaTestHostVst3Frame";
const DWORD kFrameStyle = WS_POPUP | WS_BORDER | WS_CLIPCHILDREN;

void Pump(int ms) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= static_cast<DWORD>(ms)) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(ms) - elapsed, QS_ALLINPUT);
  }
}

// What the window's top-left width x height pixels show, read from its
// device context.
bool CaptureWindow(HWND window, Picture& picture, int width = kPanelWidth, int height = kPanelHeight) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = GetDC(window);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = dc && memory && dib && bits;
  if (ok) {
    HGDIOBJ previous = SelectObject(memory, dib);
    ok = BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY) != 0;
    GdiFlush();
    SelectObject(memory, previous);
  }
  if (ok) {
    const std::uint32_t* pixels = static_cast<const std::uint32_t*>(bits);
    picture.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    for (std::uint32_t& p : picture) p &= 0xFFFFFF;
  }
  if (dib) DeleteObject(dib);
  if (memory) DeleteDC(memory);
  if (dc) ReleaseDC(window, dc);
  return ok;
}

// The frame's outer size for a client area of width x height.
void OuterSize(int& width, int& height) {
  RECT outer = {0, 0, width, height};
  AdjustWindowRect(&outer, kFrameStyle, FALSE);
  width = outer.right - outer.left;
  height = outer.bottom - outer.top;
}

// The view attached in a frame that refuses every new size, or gives its
// window the size the view asks for.
class WinViewSession {
 public:
  explicit WinViewSession(Vst3Host& host, bool agreeToResize = false) : host_(host), frame_(false) {
    if (!RegisterHostFrameClass(kFrameClass)) {
      host_.Fail("the host's frame class could not be registered");
      return;
    }
    instance_ = host_.Create();
    if (!instance_) return;
    view_ = instance_->Controller()->createView(kEditorViewType);
    if (!view_) {
      host_.Fail("createView gave no view");
      return;
    }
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
      frame_.AgreeToResize([this](int width, int height) {
        OuterSize(width, height);
        SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      });
    }
    view_->setFrame(&frame_);
    if (view_->attached(window_, PlatformTypes::kHWND) != kResultOk) {
      host_.Fail("attached was refused");
      return;
    }
    attached_ = true;
    child_ = GetWindow(window_, GW_CHILD);
    if (!child_) host_.Fail("no window in the host's frame after attached");
  }
  ~WinViewSession() {
    if (attached_) view_->removed();
    if (view_) {
      view_->setFrame(nullptr);
      view_->release();
    }
    if (window_) DestroyWindow(window_);
    Pump(0);
  }

  bool Ready() const { return child_ != nullptr; }
  Vst3Instance& Instance() { return *instance_; }
  PlugFrame& Plug() { return frame_; }
  IPlugView* View() { return view_; }
  HWND Frame() const { return window_; }
  HWND Child() const { return child_; }
  bool Capture(Picture& picture) {
    if (CaptureWindow(child_, picture)) return true;
    host_.Fail("the view's window could not be read back");
    return false;
  }
  bool CaptureSized(Picture& picture, int width, int height) {
    if (CaptureWindow(child_, picture, width, height)) return true;
    host_.Fail("the view's window could not be read back at %dx%d", width, height);
    return false;
  }
  bool ChildSize(int& width, int& height) {
    RECT client = {0, 0, 0, 0};
    if (!GetClientRect(child_, &client)) return false;
    width = client.right;
    height = client.bottom;
    return true;
  }
  void Send(UINT message, WPARAM wParam, int x, int y) {
    SendMessageA(child_, message, wParam, MAKELPARAM(x, y));
    Pump(5);
  }

 private:
  Vst3Host& host_;
  PlugFrame frame_;
  std::unique_ptr<Vst3Instance> instance_;
  IPlugView* view_ = nullptr;
  HWND window_ = nullptr;
  HWND child_ = nullptr;
  bool attached_ = false;
};

// A press at (x, y) on the Mix knob, steps moves up by stepPixels each and
// a release: the host hears beginEdit, one performEdit per step with the
// value the knob moved to (a step of one 1x pixel raises Mix by 1/124),
// and endEdit.
void DragMix(WinViewSession& session, int x, int y, int steps, int stepPixels) {
  session.Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
  for (int i = 1; i <= steps; ++i) session.Send(WM_MOUSEMOVE, MK_LBUTTON, x, y - i * stepPixels);
  session.Send(WM_LBUTTONUP, 0, x, y - steps * stepPixels);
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

}  // namespace

VST3_CHECK(Vst3EditorWinShowsThePanel, "vst3.editor.window") {
  WinViewSession session(host);
  if (!session.Ready()) return;
  if (GetParent(session.Child()) != session.Frame()) host.Fail("the view's window is not a child of the host's");
  LONG style = GetWindowLongA(session.Child(), GWL_STYLE);
  if (!(style & WS_CHILD) || !(style & WS_VISIBLE)) host.Fail("the view's window style is 0x%lX", style);
  RECT client = {0, 0, 0, 0};
  GetClientRect(session.Child(), &client);
  if (client.right != kPanelWidth || client.bottom != kPanelHeight) {
    host.Fail("the view's window is %ldx%ld", client.right, client.bottom);
  }
  Pump(300);
  ReferencePanel reference(host.Vst2());
  Picture composed, shown;
  if (!reference.Compose(composed) || !session.Capture(shown)) return;
  if (DistinctColours(composed) < 16) host.Fail("the composed panel has hardly any colours: no pictures?");
  ExpectSame(host.Vst2(), "the view's window against the panel composed in-process", shown, composed);
}

// A press, ten one-pixel steps up and a release on the Mix knob reach the
// host as beginEdit, one performEdit per step and endEdit; the sound
// waits for the host.
VST3_CHECK(Vst3EditorWinDragReachesTheHost, "vst3.editor.drag") {
  WinViewSession session(host);
  if (!session.Ready()) return;
  Pump(200);
  ComponentHandler& handler = session.Instance().Handler();
  handler.Clear();
  DragMix(session, 38, 63, 10, 1);
  ExpectMixGesture(host, handler, 10);
  double got = session.Instance().Controller()->getParamNormalized(0);
  Pump(200);
  ReferencePanel reference(host.Vst2());
  reference.Effect()->setParameter(reference.Effect(), 0, static_cast<float>(got));
  Picture composed, shown;
  if (reference.Compose(composed) && session.Capture(shown)) {
    ExpectSame(host.Vst2(), "the view after the drag against the panel composed with that Mix", shown, composed);
  }
  AEffect* effect = CreateVst2Reference(host, 44100.0f);
  if (!effect || !session.Instance().Start(SymbolicSampleSizes::kSample32, 44100.0, 512)) return;
  std::vector<RenderBlock> blocks(2, RenderBlock{512, {}});
  StereoSignal<double> signal = TestSignal(TotalFrames(blocks));
  StereoSignal<float> heard, silent;
  if (!RenderVst3(host, session.Instance(), blocks, signal, heard)) return;
  RenderVst2(effect, blocks, signal, silent);
  if (FirstDifference(heard, silent) >= 0) host.Fail("the editor's edits changed the sound before the host sent them");
}

// The host's content scale while the view is open, with a host that
// agrees: each new scale is asked for once through resizeView, the host
// resizes its window and calls onSize, and the view then has the new
// size and shows the panel composed in-process at that scale. A factor
// that rounds to the scale in use asks nothing. At 2x a drag twice as
// long in pixels, the same hand movement, moves Mix as far as at 1x.
VST3_CHECK(Vst3EditorWinTakesTheHostsScaleWhileOpen, "vst3.editor.scaleWhileOpen") {
  WinViewSession session(host, true);
  if (!session.Ready()) return;
  IPlugViewContentScaleSupport* scale = ContentScale(host, session.View());
  if (!scale) return;
  Pump(200);
  ReferencePanel reference(host.Vst2());
  PlugFrame& frame = session.Plug();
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
    if (!ExpectViewSize(host, session.View(), c.width, c.height, "after the new scale")) continue;
    Pump(300);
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
VST3_CHECK(Vst3EditorWinKeepsItsScaleWhenTheHostRefuses, "vst3.editor.scaleRefused") {
  WinViewSession session(host);
  if (!session.Ready()) return;
  IPlugViewContentScaleSupport* scale = ContentScale(host, session.View());
  if (!scale) return;
  Pump(200);
  if (scale->setContentScaleFactor(2.0f) != kResultFalse) host.Fail("a refused resize still counted as taken");
  const std::vector<PlugFrame::SizeRequest>& requests = session.Plug().Requests();
  if (requests.size() != 1 || requests[0].width != 848 || requests[0].height != 208) {
    host.Fail("the view did not ask the host once for 848x208 (%u requests)", static_cast<unsigned>(requests.size()));
  }
  ExpectViewSize(host, session.View(), kPanelWidth, kPanelHeight, "after the refusal");
  Pump(300);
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

// The view in a window of the host's, as a Windows VST3 host shows it: a
// top-level frame, attached with its HWND, and the host's message loop;
// what the view's window shows is the panel composed in-process, pixel for
// pixel; a drag reaches the host as one edit gesture.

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

// What the window shows, read from its device context.
bool CaptureWindow(HWND window, Picture& picture) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kPanelWidth;
  info.bmiHeader.biHeight = -kPanelHeight;  // top-down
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
    ok = BitBlt(memory, 0, 0, kPanelWidth, kPanelHeight, dc, 0, 0, SRCCOPY) != 0;
    GdiFlush();
    SelectObject(memory, previous);
  }
  if (ok) {
    const std::uint32_t* pixels = static_cast<const std::uint32_t*>(bits);
    picture.assign(pixels, pixels + static_cast<std::size_t>(kPanelWidth) * kPanelHeight);
    for (std::uint32_t& p : picture) p &= 0xFFFFFF;
  }
  if (dib) DeleteObject(dib);
  if (memory) DeleteDC(memory);
  if (dc) ReleaseDC(window, dc);
  return ok;
}

class WinViewSession {
 public:
  explicit WinViewSession(Vst3Host& host) : host_(host), frame_(false) {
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
    RECT outer = {0, 0, kPanelWidth, kPanelHeight};
    const DWORD style = WS_POPUP | WS_BORDER | WS_CLIPCHILDREN;
    AdjustWindowRect(&outer, style, FALSE);
    window_ = CreateWindowExA(0, kFrameClass, "lumeta-testhost", style, 100, 100, outer.right - outer.left,
                              outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window_) {
      host_.Fail("the host's frame window was not created (error %lu)", static_cast<unsigned long>(GetLastError()));
      return;
    }
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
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
  HWND Frame() const { return window_; }
  HWND Child() const { return child_; }
  bool Capture(Picture& picture) {
    if (CaptureWindow(child_, picture)) return true;
    host_.Fail("the view's window could not be read back");
    return false;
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
  const int x = 38, y = 63, steps = 10;
  const double kPixelsPerRange = 31.0 * 4.0;
  session.Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
  for (int i = 1; i <= steps; ++i) session.Send(WM_MOUSEMOVE, MK_LBUTTON, x, y - i);
  session.Send(WM_LBUTTONUP, 0, x, y - steps);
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

}  // namespace lumeta

// The editor in a window of the host's own, as a host shows it: a
// top-level window, effEditOpen with its handle and a message loop that
// dispatches the editor's timer. Input arrives as real window messages;
// what the window shows is read back from its device context and compared
// with the same panel composed in this process by the product's own
// drawing code, linked into the host.

#include <png.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "tools/testhost/Host.h"
#include "tools/testhost/checks/PanelReference.h"

namespace lumeta {

namespace {

constexpr int kWidth = kPanelWidth;
constexpr int kHeight = kPanelHeight;
constexpr WPARAM kEditorTimer = 2;
constexpr DWORD kTimeoutMs = 3000;
const char kEditorClass[] = "IEffectWndClass";
const char kFrameClass[] = "LumetaTestHostFrame";
const char kProbeProperty[] = "LumetaTestHostProbe";

void PumpPending() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Runs the message loop until done() holds; false when it did not within
// the time limit. Wine's timers drift under load, so nothing here relies
// on a tick arriving after a fixed time.
template <typename Done>
bool PumpUntil(Done done, DWORD timeoutMs = kTimeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    PumpPending();
    if (done()) return true;
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
  }
}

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

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Probe* probe = static_cast<Probe*>(GetPropA(window, kProbeProperty));
  if (!probe) return DefWindowProcA(window, message, wParam, lParam);
  WNDPROC original = probe->original;
  if (message == WM_TIMER && wParam == kEditorTimer) {
    ++probe->ticks;
    if (probe->isolateTicks) ValidateRect(window, nullptr);
    probe->inTick = true;
    LRESULT result = CallWindowProcA(original, window, message, wParam, lParam);
    probe->inTick = false;
    return result;
  }
  if (message == WM_PAINT) {
    RECT r;
    if (GetUpdateRect(window, &r, FALSE)) {
      if (probe->inTick) {
        probe->tickPaints.push_back(r);
      } else {
        ++probe->otherPaints;
      }
    }
    if (!probe->inTick && probe->isolateTicks) {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
  }
  if (message == WM_NCDESTROY) {
    RemovePropA(window, kProbeProperty);
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  }
  return CallWindowProcA(original, window, message, wParam, lParam);
}

bool RegisterFrameClass() {
  static const bool registered = [] {
    WNDCLASSA frame = {};
    frame.lpfnWndProc = DefWindowProcA;
    frame.hInstance = GetModuleHandleA(nullptr);
    frame.hCursor = LoadCursor(nullptr, IDC_ARROW);
    frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    frame.lpszClassName = kFrameClass;
    return RegisterClassA(&frame) != 0;
  }();
  return registered;
}

bool ClassRegistered(HINSTANCE module) {
  WNDCLASSA found;
  return module && GetClassInfoA(module, kEditorClass, &found) != 0;
}

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// One plug-in instance with its editor open in a frame window of the
// host's, placed at left, top on the screen.
class EditorSession {
 public:
  EditorSession(HostContext& host, int left, int top) : host_(host) {
    if (!RegisterFrameClass()) {
      host_.Fail("the host's frame class could not be registered");
      return;
    }
    effect_ = host_.Create();
    if (!effect_) return;
    host_.Dispatch(effect_, effOpen);
    ERect* rect = nullptr;
    if (host_.Dispatch(effect_, effEditGetRect, 0, 0, &rect) != 1 || !rect) {
      host_.Fail("effEditGetRect gave no rectangle");
      return;
    }
    if (rect->top != 0 || rect->left != 0 || rect->bottom != kHeight || rect->right != kWidth) {
      host_.Fail("effEditGetRect gave %d,%d,%d,%d", rect->top, rect->left, rect->bottom, rect->right);
    }
    RECT outer = {0, 0, rect->right - rect->left, rect->bottom - rect->top};
    const DWORD style = WS_POPUP | WS_BORDER | WS_CLIPCHILDREN;
    AdjustWindowRect(&outer, style, FALSE);
    frame_ = CreateWindowExA(0, kFrameClass, "lumeta-testhost", style, left, top, outer.right - outer.left,
                             outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!frame_) {
      host_.Fail("the host's frame window was not created (error %lu)", static_cast<unsigned long>(GetLastError()));
      return;
    }
    ShowWindow(frame_, SW_SHOWNOACTIVATE);
    UpdateWindow(frame_);
    OpenEditor();
  }
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;
  ~EditorSession() {
    if (effect_ && child_) host_.Dispatch(effect_, effEditClose);
    if (frame_) DestroyWindow(frame_);
    PumpPending();
  }

  bool Ready() const { return child_ != nullptr; }
  bool HoldsPointer() const { return GetCapture() == child_; }
  AEffect* Effect() const { return effect_; }
  HWND Frame() const { return frame_; }
  HWND Child() const { return child_; }
  Probe& Watch() { return *probe_; }
  InstanceLog& Log() { return host_.Log(effect_); }

  // effEditOpen with the frame, as a host sends it, then finds the window
  // it made and puts the probe on it.
  bool OpenEditor() {
    child_ = nullptr;
    if (host_.Dispatch(effect_, effEditOpen, 0, 0, frame_) != 1) {
      host_.Fail("effEditOpen did not answer 1");
      return false;
    }
    HWND found = FindWindowExA(frame_, nullptr, kEditorClass, nullptr);
    if (!found) {
      host_.Fail("no %s window in the host's frame after effEditOpen", kEditorClass);
      return false;
    }
    child_ = found;
    module_ = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(child_, GWLP_HINSTANCE));
    probe_ = std::make_unique<Probe>();
    SetPropA(child_, kProbeProperty, probe_.get());
    probe_->original =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(child_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ProbeProc)));
    return true;
  }

  void CloseEditor() {
    host_.Dispatch(effect_, effEditClose);
    child_ = nullptr;
  }

  // The module the editor registered its class with.
  HINSTANCE EditorModule() const { return module_; }

  bool WaitTicks(int count) {
    if (!child_) return false;
    int until = probe_->ticks + count;
    Probe* probe = probe_.get();
    if (PumpUntil([probe, until] { return probe->ticks >= until; })) return true;
    host_.Fail("the editor's timer did not tick %d times within %lu ms", count, static_cast<unsigned long>(kTimeoutMs));
    return false;
  }

  // What the editor window shows, read from its device context.
  bool Capture(Picture& picture) {
    if (!child_) return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC window = GetDC(child_);
    HDC memory = CreateCompatibleDC(window);
    HBITMAP dib = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = window && memory && dib && bits;
    if (ok) {
      HGDIOBJ previous = SelectObject(memory, dib);
      ok = BitBlt(memory, 0, 0, kWidth, kHeight, window, 0, 0, SRCCOPY) != 0;
      GdiFlush();
      SelectObject(memory, previous);
    }
    if (ok) {
      const std::uint32_t* pixels = static_cast<const std::uint32_t*>(bits);
      picture.assign(pixels, pixels + static_cast<std::size_t>(kWidth) * kHeight);
      for (std::uint32_t& p : picture) p &= 0xFFFFFF;
    } else {
      host_.Fail("the editor window could not be read back");
    }
    if (dib) DeleteObject(dib);
    if (memory) DeleteDC(memory);
    if (window) ReleaseDC(child_, window);
    return ok;
  }

  // Waits for two ticks, which redraw whatever changed before them, then
  // reads the window.
  bool CaptureAfterTicks(Picture& picture) { return WaitTicks(2) && Capture(picture); }

  void Press(int x, int y, WPARAM keys = 0) { SendMessageA(child_, WM_LBUTTONDOWN, MK_LBUTTON | keys, At(x, y)); }
  void Drag(int x, int y, WPARAM keys = 0) { SendMessageA(child_, WM_MOUSEMOVE, MK_LBUTTON | keys, At(x, y)); }
  void Release(int x, int y, WPARAM keys = 0) { SendMessageA(child_, WM_LBUTTONUP, keys, At(x, y)); }
  void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
  // The messages of a left double-click, in the order the system sends them.
  void DoubleClick(int x, int y) {
    Click(x, y);
    SendMessageA(child_, WM_LBUTTONDBLCLK, MK_LBUTTON, At(x, y));
    Release(x, y);
  }
  // The wheel message carries a screen position.
  void Wheel(int x, int y, int delta, WPARAM keys = 0) {
    POINT p = {x, y};
    ClientToScreen(child_, &p);
    SendMessageA(child_, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta))), At(p.x, p.y));
  }

  // The panel is on screen once the first ticks have drawn it.
  bool Shown(Picture& picture) { return Ready() && CaptureAfterTicks(picture); }

 private:
  HostContext& host_;
  AEffect* effect_ = nullptr;
  HWND frame_ = nullptr;
  HWND child_ = nullptr;
  HINSTANCE module_ = nullptr;
  std::unique_ptr<Probe> probe_;
};

// Where the screenshot goes: the build folder's screenshots/ when CTest
// runs the check, else screenshots/ next to the host program, so that a
// run by hand never writes into the source tree.
std::string ScreenshotPath() {
  const char* folder = std::getenv("LUMETA_SCREENSHOT_DIR");
  std::string path;
  if (folder && folder[0]) {
    path = folder;
  } else {
    char program[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    path.assign(program, length < MAX_PATH ? length : 0);
    std::size_t cut = path.find_last_of("\\/");
    path = (cut == std::string::npos ? std::string(".") : path.substr(0, cut)) + "/screenshots";
  }
  CreateDirectoryA(path.c_str(), nullptr);
  return path + "/panel.png";
}

}  // namespace

TESTHOST_CHECK(EditorWindowShowsThePanel, "editor.window") {
  EditorSession session(host, 100, 100);
  if (!session.Ready()) return;
  HWND child = session.Child();
  char name[64] = {};
  GetClassNameA(child, name, sizeof name);
  if (std::strcmp(name, kEditorClass) != 0) host.Fail("the editor window's class is '%s'", name);
  if (GetParent(child) != session.Frame()) host.Fail("the editor window is not a child of the host's window");
  LONG style = GetWindowLongA(child, GWL_STYLE);
  if (!(style & WS_CHILD) || !(style & WS_VISIBLE)) host.Fail("the editor window's style is 0x%lX", style);
  RECT client = {0, 0, 0, 0};
  GetClientRect(child, &client);
  RECT outer = {0, 0, 0, 0};
  GetWindowRect(child, &outer);
  if (client.right != kWidth || client.bottom != kHeight || outer.right - outer.left != kWidth ||
      outer.bottom - outer.top != kHeight) {
    host.Fail("the editor window is %ldx%ld (client %ldx%ld)", outer.right - outer.left, outer.bottom - outer.top,
              client.right, client.bottom);
  }
  POINT origin = {0, 0};
  MapWindowPoints(child, session.Frame(), &origin, 1);
  if (origin.x != 0 || origin.y != 0)
    host.Fail("the editor window is at %ld,%ld in the host's window", origin.x, origin.y);

  // Until the first tick the window gets no paint but the tick's own (the
  // system may ask for one as soon as the window shows), so the first pass
  // is the tick's and covers exactly what the editor found dirty.
  Probe& probe = session.Watch();
  probe.isolateTicks = true;
  bool ticked = session.WaitTicks(1);
  probe.isolateTicks = false;
  if (!ticked) return;
  if (probe.tickPaints.size() != 1) {
    host.Fail("the first tick painted %u times", static_cast<unsigned>(probe.tickPaints.size()));
  } else {
    const RECT& r = probe.tickPaints[0];
    if (r.left != 0 || r.top != 0 || r.right != kWidth || r.bottom != kHeight) {
      host.Fail("the first tick painted %ld,%ld-%ld,%ld instead of the whole panel", r.left, r.top, r.right, r.bottom);
    }
  }

  Picture shown;
  if (!session.Capture(shown)) return;
  ReferencePanel reference(host);
  Picture composed;
  if (!reference.Compose(composed)) return;
  if (DistinctColours(composed) < 16) host.Fail("the composed panel has hardly any colours: no pictures?");
  ExpectSame(host, "the window after the first tick against the panel composed in-process", shown, composed);

  SaveScreenshot(host, ScreenshotPath(), shown);

  // The second tick repaints what got a value from the plug-in since the
  // first pass; after that an idle editor paints nothing.
  if (!session.WaitTicks(2)) return;
  std::size_t painted = probe.tickPaints.size();
  if (!session.WaitTicks(3)) return;
  if (probe.tickPaints.size() != painted) {
    host.Fail("the idle editor painted %u times in three ticks",
              static_cast<unsigned>(probe.tickPaints.size() - painted));
  }
  Picture later;
  if (session.Capture(later)) ExpectSame(host, "the idle window", later, composed);
}

TESTHOST_CHECK(EditorMixDrag, "editor.mixDrag") {
  EditorSession session(host, 100, 100);
  Picture before;
  if (!session.Shown(before)) return;
  ExpectDragGesture(host, session, 0, 31.0 * 4.0);
  if (GetCapture() == session.Child()) host.Fail("the editor window kept the capture after the release");

  // Without the capture a move with the button held is no drag: neither
  // after the release nor when another window took the capture mid-drag.
  session.Log().requests.clear();
  session.Drag(38, 20);
  session.Press(38, 63);
  ReleaseCapture();
  session.Drag(38, 40);
  session.Release(38, 40);
  std::vector<HostRequest> gestures = Gestures(session.Log());
  if (CountFor(gestures, audioMasterAutomate, 0) != 0) host.Fail("a move without the capture changed Mix");
  if (!Near(session.Effect()->getParameter(session.Effect(), 0), 0.5 + 10 / 124.0))
    host.Fail("Mix moved without the capture");

  Picture after;
  if (!session.WaitTicks(1) || !session.Capture(after)) return;
  // The ring lies around the knob: its margin must show the new value.
  int ringPixels = Compare(after, before, kMixRing).count - Compare(after, before, kMixKnob).count;
  if (ringPixels <= 0) host.Fail("the Mix ring's margin did not change at the next tick");
  ExpectChangedIn(host, "dragging Mix", before, after, {kMixRing});
}

TESTHOST_CHECK(EditorFineDrag, "editor.fineDrag") {
  EditorSession session(host, 100, 100);
  Picture before;
  if (!session.Shown(before)) return;
  const WPARAM kFineKeys[] = {MK_SHIFT, MK_CONTROL};
  for (WPARAM keys : kFineKeys) {
    session.Effect()->setParameter(session.Effect(), 0, 0.5f);
    ExpectDragGesture(host, session, keys, 31.0 * 4.0 * 10.0);
  }
}

TESTHOST_CHECK(EditorWheel, "editor.wheel") {
  EditorSession session(host, 100, 100);
  Picture before;
  if (!session.Shown(before)) return;
  struct Case {
    int x, y;
    int delta;
    WPARAM keys;
    int parameter;
    double value;  // of the parameter, after the message
  };
  // The Freq knob's case shows the screen position is turned into the
  // window's own: the frame is far from the screen's corner.
  const Case kCases[] = {
      {38, 63, 120, 0, 0, 0.51},  {38, 63, 240, 0, 0, 0.53},         {38, 63, -120, 0, 0, 0.52},
      {38, 63, 60, 0, 0, 0.52},   {38, 63, 120, MK_SHIFT, 0, 0.521}, {38, 63, -120, MK_CONTROL, 0, 0.52},
      {163, 63, 120, 0, 2, 0.01},
  };
  for (const Case& c : kCases) {
    session.Log().requests.clear();
    session.Wheel(c.x, c.y, c.delta, c.keys);
    std::vector<HostRequest> gestures = Gestures(session.Log());
    float got = session.Effect()->getParameter(session.Effect(), c.parameter);
    if (!Near(got, c.value)) {
      host.Fail("wheel %d keys 0x%X at %d,%d: parameter %d is %.7f, not %.7f", c.delta, static_cast<unsigned>(c.keys),
                c.x, c.y, c.parameter, got, c.value);
    }
    if (gestures.size() != 1 || gestures[0].opcode != audioMasterAutomate || gestures[0].index != c.parameter ||
        !Near(gestures[0].opt, c.value)) {
      host.Fail("wheel %d keys 0x%X: not one automation of parameter %d to %.3f", c.delta,
                static_cast<unsigned>(c.keys), c.parameter, c.value);
    }
  }
  if (!Near(session.Effect()->getParameter(session.Effect(), 0), 0.52)) host.Fail("the wheel on Freq moved Mix");
}

TESTHOST_CHECK(EditorDoubleClickRestores, "editor.doubleClick") {
  EditorSession session(host, 100, 100);
  Picture before;
  if (!session.Shown(before)) return;
  AEffect* effect = session.Effect();
  session.Press(38, 63);
  for (int i = 1; i <= 20; ++i) session.Drag(38, 63 - i);
  session.Release(38, 43);
  if (Near(effect->getParameter(effect, 0), 0.5)) host.Fail("the drag did not move Mix");
  Picture moved;
  if (!session.CaptureAfterTicks(moved)) return;
  if (Compare(moved, before).count == 0) host.Fail("the panel did not change with Mix");

  session.Log().requests.clear();
  session.DoubleClick(38, 63);
  float got = effect->getParameter(effect, 0);
  if (!Near(got, 0.5)) host.Fail("Mix is %.7f after a double-click, not its first value 0.5", got);
  // The two presses only grab the knob; the double-click message alone
  // sets the value.
  std::vector<HostRequest> gestures = Gestures(session.Log());
  int automated = CountFor(gestures, audioMasterAutomate, 0);
  bool toFirst = false;
  for (const HostRequest& r : gestures) toFirst = toFirst || (r.opcode == audioMasterAutomate && Near(r.opt, 0.5));
  if (automated != 1 || !toFirst) host.Fail("the double-click automated Mix %d times, not once to 0.5", automated);
  Picture restored;
  if (session.CaptureAfterTicks(restored)) ExpectSame(host, "the panel after the double-click", restored, before);
}

TESTHOST_CHECK(EditorStageCells, "editor.stageCells") {
  EditorSession session(host, 100, 100);
  Picture before;
  if (!session.Shown(before)) return;
  AEffect* effect = session.Effect();
  struct Case {
    int x, y;
    bool selects;
    double value;  // normalised "Stages" after the press
  };
  // The host first sets "Stages" 3 (0.6), which no case selects, so every
  // selection shows; presses on the area's right or bottom edge leave it.
  const Case kCases[] = {
      {70, 49, true, 0.0},  {92, 63, true, 0.0},  {93, 63, true, 0.2},   {114, 64, true, 0.8},
      {115, 64, true, 1.0}, {136, 77, true, 1.0}, {137, 60, false, 0.6}, {100, 78, false, 0.6},
  };
  for (const Case& c : kCases) {
    effect->setParameter(effect, 1, 0.6f);
    session.Log().requests.clear();
    session.Click(c.x, c.y);
    float got = effect->getParameter(effect, 1);
    if (!Near(got, c.value)) host.Fail("a press at %d,%d left Stages at %.3f, not %.3f", c.x, c.y, got, c.value);
    int automated = CountFor(Gestures(session.Log()), audioMasterAutomate, 1);
    if (automated != (c.selects ? 1 : 0)) host.Fail("a press at %d,%d automated Stages %d times", c.x, c.y, automated);
  }

  // The selector and the ring colour show the cell: the same as the panel
  // composed with that number of sections.
  session.Click(93, 63);
  ReferencePanel reference(host);
  reference.Effect()->setParameter(reference.Effect(), 1, 0.2f);
  Picture shown, composed;
  if (session.CaptureAfterTicks(shown) && reference.Compose(composed)) {
    ExpectSame(host, "the panel with the second cell selected", shown, composed);
    ExpectChangedIn(host, "selecting the second cell", before, shown, {kStageGrid, kMixRing});
  }
}

TESTHOST_CHECK(EditorOverlay, "editor.overlay") {
  EditorSession session(host, 100, 100);
  Picture off;
  if (!session.Shown(off)) return;
  session.Log().requests.clear();

  // While off the overlay only listens in the logo area.
  session.Click(300, 90);
  Picture still;
  if (!session.CaptureAfterTicks(still)) return;
  ExpectSame(host, "the panel after a press outside the logo area", still, off);

  session.Click(20, 20);
  Picture on;
  if (!session.CaptureAfterTicks(on)) return;
  Difference covered = Compare(on, off);
  if (covered.count < kWidth * kHeight / 4) host.Fail("the overlay changed only %d pixels", covered.count);

  // Once on it covers the panel: a press on the Mix knob reaches it and
  // not the knob.
  session.Click(38, 63);
  Picture back;
  if (session.CaptureAfterTicks(back)) ExpectSame(host, "the panel after the overlay is turned off", back, off);
  if (!Gestures(session.Log()).empty()) host.Fail("the overlay's presses reached a parameter");
}

TESTHOST_CHECK(EditorGrayedAtMixZero, "editor.grayedAtMixZero") {
  EditorSession session(host, 100, 100);
  Picture before;
  if (!session.Shown(before)) return;
  AEffect* effect = session.Effect();
  effect->setParameter(effect, 0, 0.0f);
  Picture grayed;
  if (!session.CaptureAfterTicks(grayed)) return;
  ReferencePanel reference(host);
  reference.Effect()->setParameter(reference.Effect(), 0, 0.0f);
  Picture composed;
  if (reference.Compose(composed)) ExpectSame(host, "the panel at Mix 0", grayed, composed);
  ExpectChangedIn(host, "Mix 0", before, grayed,
                  {kMixRing, kStageGrid, kFreqKnob, kFeedbackKnob, kSpreadKnob, kRateKnob, kDepthKnob});

  session.Log().requests.clear();
  session.Press(163, 63);
  for (int i = 1; i <= 5; ++i) session.Drag(163, 63 - i);
  session.Release(163, 58);
  session.Click(93, 63);
  std::vector<HostRequest> gestures = Gestures(session.Log());
  if (CountFor(gestures, audioMasterBeginEdit, 2) != 0 || CountFor(gestures, audioMasterAutomate, 2) != 0) {
    host.Fail("a press on the grayed Freq knob reached it");
  }
  if (CountFor(gestures, audioMasterAutomate, 1) != 0) host.Fail("a press on the grayed stage selector reached it");
  if (effect->getParameter(effect, 2) != 0.0f) host.Fail("the grayed Freq knob moved");

  effect->setParameter(effect, 0, 0.01f);
  session.Log().requests.clear();
  session.Click(163, 63);
  if (CountFor(Gestures(session.Log()), audioMasterBeginEdit, 2) != 1) host.Fail("Freq stayed grayed at Mix 0.01");
}

TESTHOST_CHECK(EditorFollowsTheHost, "editor.hostChanges") {
  EditorSession session(host, 100, 100);
  Picture previous;
  if (!session.Shown(previous)) return;
  ReferencePanel reference(host);
  if (!reference.Effect()) return;
  AEffect* const effects[] = {session.Effect(), reference.Effect()};

  // A program chunk of another state, made on the reference so the
  // library's instance first sees it when the host loads it.
  std::vector<char> chunk;
  {
    AEffect* r = reference.Effect();
    r->setParameter(r, 2, 0.4f);
    r->setParameter(r, 4, 0.2f);
    void* data = nullptr;
    VstIntPtr size = r->dispatcher(r, effGetChunk, 1, 0, &data, 0.0f);
    if (size <= 0 || !data) {
      host.Fail("the reference gave no program chunk");
      return;
    }
    chunk.assign(static_cast<char*>(data), static_cast<char*>(data) + size);
    r->setParameter(r, 2, 0.0f);
    r->setParameter(r, 4, 1.0f);
  }

  enum Kind { SetParameter, SetProgram, SetChunk };
  struct Case {
    const char* what;
    Kind kind;
    int index;
    float value;
    std::vector<Area> areas;  // every one changes, nothing outside them
  };
  // In order, each from the state the one before left; a recalled
  // program holds the values the host set while it was current.
  const Case kCases[] = {
      {"program chunk with Freq 0.4 and Spread 0.2", SetChunk, 0, 0.0f, {kFreqKnob, kSpreadKnob, kBarStrip}},
      {"setParameter Freq 0.7", SetParameter, 2, 0.7f, {kFreqKnob, kBarStrip}},
      {"setParameter Depth 0.3", SetParameter, 6, 0.3f, {kDepthKnob, kBarStrip}},
      {"setParameter Feedback 0.9", SetParameter, 3, 0.9f, {kFeedbackKnob}},
      {"setParameter Spread 0.1", SetParameter, 4, 0.1f, {kSpreadKnob}},
      {"setParameter Rate 0.8", SetParameter, 5, 0.8f, {kRateKnob}},
      {"setParameter Mix 0.9", SetParameter, 0, 0.9f, {kMixRing}},
      {"setParameter Stages 0", SetParameter, 1, 0.0f, {kStageGrid, kMixRing}},
      {"program 2 (Twin)",
       SetProgram,
       2,
       0.0f,
       {kMixRing, kStageGrid, kFreqKnob, kFeedbackKnob, kSpreadKnob, kRateKnob, kDepthKnob, kBarStrip}},
      {"program 0",
       SetProgram,
       0,
       0.0f,
       {kMixRing, kStageGrid, kFreqKnob, kFeedbackKnob, kSpreadKnob, kRateKnob, kDepthKnob, kBarStrip}},
  };
  for (const Case& c : kCases) {
    for (AEffect* e : effects) {
      switch (c.kind) {
        case SetParameter:
          e->setParameter(e, c.index, c.value);
          break;
        case SetProgram:
          e->dispatcher(e, effSetProgram, 0, c.index, nullptr, 0.0f);
          break;
        case SetChunk: {
          std::vector<char> copy = chunk;
          if (e->dispatcher(e, effSetChunk, 1, static_cast<VstIntPtr>(copy.size()), copy.data(), 0.0f) != 1) {
            host.Fail("the program chunk was refused");
          }
          break;
        }
      }
    }
    Picture shown, composed;
    if (!session.CaptureAfterTicks(shown) || !reference.Compose(composed)) return;
    ExpectSame(host, c.what, shown, composed);
    ExpectChangedIn(host, c.what, previous, shown, c.areas);
    previous = shown;
  }
}

TESTHOST_CHECK(EditorOpensAndClosesRepeatedly, "editor.openClose") {
  EditorSession session(host, 100, 100);
  if (!session.Ready()) return;
  HINSTANCE module = session.EditorModule();
  for (int round = 0; round < 50 && !host.Failed(); ++round) {
    HWND old = session.Child();
    session.CloseEditor();
    if (IsWindow(old)) host.Fail("round %d: the editor window outlived effEditClose", round);
    if (FindWindowExA(session.Frame(), nullptr, kEditorClass, nullptr)) host.Fail("round %d: a window is left", round);
    if (ClassRegistered(module)) host.Fail("round %d: the class outlived its last window", round);
    PumpPending();
    if (!session.OpenEditor()) return;
    if (!ClassRegistered(module)) host.Fail("round %d: the open window has no class", round);
    RECT r;
    GetClientRect(session.Child(), &r);
    if (r.right != kWidth || r.bottom != kHeight)
      host.Fail("round %d: the window is %ldx%ld", round, r.right, r.bottom);
    PumpPending();
  }

  // Opening while open replaces the window in place.
  HWND old = session.Child();
  if (!session.OpenEditor()) return;
  if (IsWindow(old)) host.Fail("reopening left the old window");
  HWND first = FindWindowExA(session.Frame(), nullptr, kEditorClass, nullptr);
  if (first != session.Child() || FindWindowExA(session.Frame(), first, kEditorClass, nullptr)) {
    host.Fail("reopening did not leave exactly the new window");
  }
  POINT origin = {0, 0};
  MapWindowPoints(session.Child(), session.Frame(), &origin, 1);
  if (origin.x != 0 || origin.y != 0) host.Fail("the reopened window is at %ld,%ld", origin.x, origin.y);

  // After all that the window still paints the whole panel and reacts.
  Picture shown, composed;
  ReferencePanel reference(host);
  if (!session.CaptureAfterTicks(shown) || !reference.Compose(composed)) return;
  ExpectSame(host, "the panel after 50 openings", shown, composed);
  session.Log().requests.clear();
  session.Click(38, 63);
  if (CountFor(Gestures(session.Log()), audioMasterBeginEdit, 0) != 1) host.Fail("the reopened window took no press");
}

TESTHOST_CHECK(EditorTwoInstances, "editor.twoInstances") {
  EditorSession first(host, 100, 100);
  EditorSession second(host, 100, 300);
  Picture shownFirst, shownSecond;
  if (!first.Shown(shownFirst) || !second.Shown(shownSecond)) return;
  HINSTANCE module = first.EditorModule();
  if (second.EditorModule() != module) host.Fail("the two windows' classes belong to different modules");
  WNDCLASSA a, b;
  if (!GetClassInfoA(module, kEditorClass, &a) || !GetClassInfoA(module, kEditorClass, &b) ||
      a.lpfnWndProc != b.lpfnWndProc) {
    host.Fail("the shared class is not found while both windows are open");
  }
  ExpectSame(host, "the second instance's panel", shownSecond, shownFirst);

  first.CloseEditor();
  if (!ClassRegistered(module)) host.Fail("closing one editor unregistered the class the other uses");

  // The one left still paints and reacts.
  AEffect* effect = second.Effect();
  effect->setParameter(effect, 2, 0.7f);
  Picture changed;
  if (second.CaptureAfterTicks(changed))
    ExpectChangedIn(host, "Freq 0.7 on the second", shownSecond, changed, {kFreqKnob, kBarStrip});
  first.Log().requests.clear();
  ExpectDragGesture(host, second, 0, 31.0 * 4.0);
  if (!Gestures(first.Log()).empty()) host.Fail("the closed editor's instance saw requests");

  second.CloseEditor();
  if (ClassRegistered(module)) host.Fail("the class outlived both windows");
}

namespace {

// Keys the host's top-level window received, recorded by a subclass.
std::vector<std::pair<UINT, WPARAM>> gRootKeys;
WNDPROC gRootOriginal = nullptr;

LRESULT CALLBACK RootKeyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP) gRootKeys.emplace_back(message, wParam);
  return CallWindowProcA(gRootOriginal, window, message, wParam, lParam);
}

}  // namespace

TESTHOST_CHECK(EditorPassesKeysToTheHost, "editor.keys") {
  EditorSession session(host, 100, 100);
  Picture shown;
  if (!session.Shown(shown)) return;
  gRootKeys.clear();
  gRootOriginal = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(session.Frame(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RootKeyProc)));
  // A letter is offered to the panel first, which takes no keys; F1 is not
  // offered at all. Both reach the host's window, and so does a release.
  struct Case {
    UINT message;
    WPARAM key;
  };
  const Case kCases[] = {{WM_KEYDOWN, 'A'}, {WM_KEYDOWN, VK_F1}, {WM_KEYDOWN, VK_SPACE}, {WM_KEYUP, 'A'}};
  for (const Case& c : kCases) SendMessageA(session.Child(), c.message, c.key, 1);
  SetWindowLongPtrA(session.Frame(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gRootOriginal));
  if (gRootKeys.size() != sizeof kCases / sizeof kCases[0]) {
    host.Fail("the host's window received %u key messages instead of %u", static_cast<unsigned>(gRootKeys.size()),
              static_cast<unsigned>(sizeof kCases / sizeof kCases[0]));
    return;
  }
  for (std::size_t i = 0; i < gRootKeys.size(); ++i) {
    if (gRootKeys[i].first != kCases[i].message || gRootKeys[i].second != kCases[i].key) {
      host.Fail("key message %u reached the host changed", static_cast<unsigned>(i));
    }
  }
  if (!Gestures(session.Log()).empty()) host.Fail("a key changed a parameter");
}

TESTHOST_CHECK(EditorButtonsAndCapture, "editor.buttons") {
  EditorSession session(host, 100, 100);
  Picture shown;
  if (!session.Shown(shown)) return;

  // A drag that leaves the window and is released outside still arrives:
  // the window holds the capture. Positions outside are negative.
  session.Log().requests.clear();
  session.Press(38, 63);
  session.Drag(38, 53);
  SendMessageA(session.Child(), WM_MOUSEMOVE, MK_LBUTTON, At(38, -20));
  SendMessageA(session.Child(), WM_LBUTTONUP, 0, At(38, -20));
  std::vector<HostRequest> gestures = Gestures(session.Log());
  if (CountFor(gestures, audioMasterBeginEdit, 0) != 1 || CountFor(gestures, audioMasterEndEdit, 0) != 1) {
    host.Fail("a drag released outside the window did not begin and end one edit");
  }
  if (!Near(session.Effect()->getParameter(session.Effect(), 0), 1.0)) {
    host.Fail("the drag outside the window did not reach the top of Mix");
  }

  // A middle press is routed like any press; its release reaches nothing.
  session.Log().requests.clear();
  SendMessageA(session.Child(), WM_MBUTTONDOWN, MK_MBUTTON, At(163, 63));
  SendMessageA(session.Child(), WM_MBUTTONUP, 0, At(163, 63));
  ReleaseCapture();
  gestures = Gestures(session.Log());
  if (CountFor(gestures, audioMasterBeginEdit, 2) != 1 || CountFor(gestures, audioMasterEndEdit, 2) != 0) {
    host.Fail("a middle press and release did not give one begin edit and no end edit for Freq");
  }

  // Closing the editor while a knob is held destroys the window and sends
  // no release.
  session.Log().requests.clear();
  session.Press(38, 63);
  HWND child = session.Child();
  session.CloseEditor();
  PumpPending();
  if (IsWindow(child)) host.Fail("the editor window survived effEditClose");
  gestures = Gestures(session.Log());
  if (CountFor(gestures, audioMasterBeginEdit, 0) != 1 || CountFor(gestures, audioMasterEndEdit, 0) != 0) {
    host.Fail("closing while a knob is held sent an end edit or lost the begin");
  }
}

}  // namespace lumeta

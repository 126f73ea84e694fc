/*
 * Hosts a plug-in's editor in a real top-level frame, so that checks can drive it and watch it.
 * The constructor creates the effect and a frame sized from effEditGetRect, then OpenEditor sends
 * effEditOpen, finds the child window and subclasses it with ProbeProc. That procedure records
 * ticks and paints in a Probe reached through a window property, and WaitTicks pumps messages
 * until the tick count has risen. Input goes to the child as sent messages, and captures copy its
 * pixels from its device context. A null child_ means no editor is open, which the capture, size
 * and tick methods report as false.
 */
#include "tests/host/checks/WinEditorSession.h"

#include <cstdint>

#include "tools/loader/HostFrameClass.h"

namespace lumeta {

namespace {

const char kFrameClass[] = "LumetaTestHostFrame";
const char kProbeProperty[] = "LumetaTestHostProbe";

// Runs the message loop until done() holds; false when it did not within
// the time limit. Wine's timers drift under load, so nothing here relies
// on a tick arriving after a fixed time.
template <typename Done>
bool PumpUntil(Done done, DWORD timeoutMs = kTimeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    PumpPending();
    // Tested after each drain and before the time limit, so work that finished in the last drain
    // still counts.
    if (done()) return true;
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
  }
}

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Probe* probe = static_cast<Probe*>(GetPropA(window, kProbeProperty));
  if (!probe) return DefWindowProcA(window, message, wParam, lParam);
  WNDPROC original = probe->original;
  if (message == WM_TIMER && wParam == kEditorTimer) {
    ++probe->ticks;
    // Clears what was already waiting to be painted, so paints during the tick show only what the
    // tick itself invalidated.
    if (probe->isolateTicks) ValidateRect(window, nullptr);
    // A WM_PAINT sent while the timer handler runs arrives nested inside this call and is recorded
    // as the tick's; one dispatched later from the queue counts in otherPaints.
    probe->inTick = true;
    LRESULT result = CallWindowProcA(original, window, message, wParam, lParam);
    probe->inTick = false;
    return result;
  }
  if (message == WM_PAINT) {
    RECT r;
    // Read before the original procedure runs, because its BeginPaint would empty the update
    // region.
    if (GetUpdateRect(window, &r, FALSE)) {
      if (probe->inTick) {
        probe->tickPaints.push_back(r);
      } else {
        ++probe->otherPaints;
      }
    }
    // The paint is swallowed, but BeginPaint still validates the region; otherwise Windows would
    // keep generating WM_PAINT and the pump would never run dry.
    if (!probe->inTick && probe->isolateTicks) {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
  }
  // The last message a window receives: the property must be removed before the window is gone,
  // and the original procedure still gets the message below.
  if (message == WM_NCDESTROY) {
    RemovePropA(window, kProbeProperty);
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  }
  return CallWindowProcA(original, window, message, wParam, lParam);
}

// Packs x into the low word and y into the high one: 38,63 becomes 0x003F0026.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

WPARAM KeysHeld(unsigned keys) { return ((keys & kShiftKey) ? MK_SHIFT : 0) | ((keys & kControlKey) ? MK_CONTROL : 0); }

}  // namespace

// Never waits: it dispatches what is pending for the thread's windows, due timers and paints
// included, and returns when nothing is left.
void PumpPending() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// A null module would make GetClassInfoA look among the system's classes, so it is answered with
// false.
bool ClassRegistered(HINSTANCE module) {
  WNDCLASSA found;
  return module && GetClassInfoA(module, kEditorClass, &found) != 0;
}

std::unique_ptr<EditorWindow> OpenEditorWindow(HostContext& host, int left, int top) {
  return std::make_unique<WinEditorSession>(host, left, top);
}

WinEditorSession::WinEditorSession(HostContext& host, int left, int top) : host_(host) {
  if (!RegisterHostFrameClass(kFrameClass)) {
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
  // A wrong rectangle is recorded as a failure, but the setup goes on with the size the effect
  // gave.
  if (rect->top != 0 || rect->left != 0 || rect->bottom != kPanelHeight || rect->right != kPanelWidth) {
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

// The editor is closed before its parent goes, since destroying the frame would take the child
// window with it. With child_ null there is nothing to close.
WinEditorSession::~WinEditorSession() {
  if (effect_ && child_) host_.Dispatch(effect_, effEditClose);
  if (frame_) DestroyWindow(frame_);
  PumpPending();
}

// effEditOpen with the frame, as a host sends it, then finds the window
// it made and puts the probe on it.
bool WinEditorSession::OpenEditor() {
  // Cleared first, so that a failed opening leaves no stale handle behind.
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
  // The module that owns the window, needed by ClassRegistered because classes are looked up per
  // module.
  module_ = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(child_, GWLP_HINSTANCE));
  probe_ = std::make_unique<Probe>();
  // Set before the procedure is swapped, since ProbeProc falls back to DefWindowProcA when it
  // finds no property.
  SetPropA(child_, kProbeProperty, probe_.get());
  probe_->original =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(child_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ProbeProc)));
  return true;
}

void WinEditorSession::CloseEditor() {
  host_.Dispatch(effect_, effEditClose);
  // Keeps the destructor from sending a second effEditClose. The Probe stays allocated until the
  // next opening.
  child_ = nullptr;
}

bool WinEditorSession::WaitTicks(int count) {
  if (!child_) return false;
  // The target is relative to the ticks already counted: with 7 seen and a count of 2, it waits
  // for 9.
  int until = probe_->ticks + count;
  Probe* probe = probe_.get();
  if (PumpUntil([probe, until] { return probe->ticks >= until; })) return true;
  host_.Fail("the editor's timer did not tick %d times within %lu ms", count, static_cast<unsigned long>(kTimeoutMs));
  return false;
}

// What the editor window shows, read from its device context.
bool WinEditorSession::Capture(Picture& picture) { return CaptureArea(picture, kPanelWidth, kPanelHeight); }

void WinEditorSession::ResizeFrame(int width, int height) {
  // The frame's client area takes the panel, as a host sizes it.
  RECT r = {0, 0, width, height};
  // Reads the style back from the frame, so the border added is the one the window really has.
  AdjustWindowRect(&r, static_cast<DWORD>(GetWindowLongA(frame_, GWL_STYLE)), FALSE);
  SetWindowPos(frame_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
  PumpPending();
}

bool WinEditorSession::ChildSize(int& width, int& height) {
  RECT r = {0, 0, 0, 0};
  if (!child_ || !GetClientRect(child_, &r)) return false;
  width = r.right;
  height = r.bottom;
  return true;
}

// Copies the window's top-left area into a 32-bit bitmap whose memory can be read directly. The
// picture is assigned only on success and holds width * height pixels, row by row from the top.
bool CaptureWindowArea(HWND window, Picture& picture, int width, int height) {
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
    // GDI may batch drawing calls, so the copy must be flushed before the bitmap's memory is read.
    GdiFlush();
    // A bitmap cannot be deleted while it is selected into a device context, so the previous one
    // goes back first.
    SelectObject(memory, previous);
  }
  if (ok) {
    const std::uint32_t* pixels = static_cast<const std::uint32_t*>(bits);
    picture.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    // The top byte of a BI_RGB pixel has no defined meaning; without the mask, equal colours could
    // compare as different.
    for (std::uint32_t& p : picture) p &= 0xFFFFFF;
  }
  if (dib) DeleteObject(dib);
  if (memory) DeleteDC(memory);
  if (dc) ReleaseDC(window, dc);
  return ok;
}

bool WinEditorSession::CaptureArea(Picture& picture, int width, int height) {
  if (!child_) return false;
  if (CaptureWindowArea(child_, picture, width, height)) return true;
  host_.Fail("the editor window could not be read back");
  return false;
}

void WinEditorSession::Press(int x, int y, unsigned keys) {
  SendMessageA(child_, WM_LBUTTONDOWN, MK_LBUTTON | KeysHeld(keys), At(x, y));
}

void WinEditorSession::Drag(int x, int y, unsigned keys) {
  SendMessageA(child_, WM_MOUSEMOVE, MK_LBUTTON | KeysHeld(keys), At(x, y));
}

void WinEditorSession::Release(int x, int y, unsigned keys) {
  // MK_LBUTTON is left out because the button is already up when this message arrives.
  SendMessageA(child_, WM_LBUTTONUP, KeysHeld(keys), At(x, y));
}

// The messages of a left double-click, in the order the system sends them.
void WinEditorSession::DoubleClick(int x, int y) {
  Click(x, y);
  SendMessageA(child_, WM_LBUTTONDBLCLK, MK_LBUTTON, At(x, y));
  Release(x, y);
}

void WinEditorSession::Wheel(int x, int y, int delta, unsigned keys) {
  POINT p = {x, y};
  // WM_MOUSEWHEEL carries screen coordinates, unlike the button and move messages.
  ClientToScreen(child_, &p);
  // The signed delta travels in the high word, so -120 is sent as 0xFF88.
  SendMessageA(child_, WM_MOUSEWHEEL, MAKEWPARAM(KeysHeld(keys), static_cast<WORD>(static_cast<short>(delta))),
               At(p.x, p.y));
}

void WinEditorSession::Send(UINT message, WPARAM wParam, int x, int y) {
  SendMessageA(child_, message, wParam, At(x, y));
}

}  // namespace lumeta

#include "platform/win/IEditorWin.h"

#include "editor/EditorKey.h"
#include "kit/KitSysBitmap.h"

#include <cstring>

#include <windows.h>

namespace lumeta {

namespace {

const char kClassName[] = "IEffectWndClass";
// Sent to top-level windows and, after their parent's, to child windows
// when a window moves to a screen of another density (Windows 8.1, 10
// 1703); older headers lack them.
constexpr UINT kDpiChanged = 0x02E0;
constexpr UINT kDpiChangedAfterParent = 0x02E3;
const char kWindowTitle[] = "IEffect";
constexpr UINT_PTR kTimerId = 2;

// Process-wide; touched only on the host's UI thread while windows are
// opened and closed.
int gClassUseCount = 0;
double gTimerRate = 25.0;

IMouseState MouseState(WPARAM keys) noexcept {
  IMouseState state;
  state.left = (keys & MK_LBUTTON) ? 1 : 0;
  state.right = (keys & MK_RBUTTON) ? 1 : 0;
  state.shift = (keys & MK_SHIFT) ? 1 : 0;
  state.control = (keys & MK_CONTROL) ? 1 : 0;
  state.alt = (GetKeyState(VK_MENU) & 0x8000) ? 1 : 0;
  return state;
}

// The DPI of window's monitor: GetDpiForWindow where the system has it
// (Windows 10 1607 on; looked up at run time so the DLL loads on older
// systems), else the logical pixels of the window's device context. 0
// when neither answers.
unsigned WindowDpi(HWND window) noexcept {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  HMODULE user = GetModuleHandleA("user32.dll");
  FARPROC found = user ? GetProcAddress(user, "GetDpiForWindow") : nullptr;
  if (found && window) {
    DpiForWindow dpiForWindow;
    static_assert(sizeof dpiForWindow == sizeof found, "function pointers of one size");
    std::memcpy(&dpiForWindow, &found, sizeof found);
    UINT dpi = dpiForWindow(window);
    if (dpi > 0) return dpi;
  }
  HDC dc = GetDC(window);
  if (!dc) return 0;
  int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(window, dc);
  return dpi > 0 ? static_cast<unsigned>(dpi) : 0;
}

int LowWordX(LPARAM position) noexcept { return static_cast<short>(LOWORD(position)); }
int HighWordY(LPARAM position) noexcept { return static_cast<short>(HIWORD(position)); }

void PassKeyToHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  HWND root = GetAncestor(window, GA_ROOT);
  if (root && root != window) SendMessageA(root, message, wParam, lParam);
}

LRESULT CALLBACK EditorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    double rate = gTimerRate > 0.0 ? gTimerRate : 25.0;
    SetTimer(window, kTimerId, static_cast<UINT>(1000.0 / rate), nullptr);
    SetFocus(window);
    return 0;
  }
  IEditorWin* editor = reinterpret_cast<IEditorWin*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!editor || window != static_cast<HWND>(editor->WindowHandle())) {
    return DefWindowProcA(window, message, wParam, lParam);
  }
  editor->CheckLockFree("IEditorWin::EditorWindowProc");
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return 0;
    case WM_PAINT: {
      RECT r;
      if (GetUpdateRect(window, &r, FALSE)) {
        editor->DrawArea(IRectangle{r.left, r.top, r.right, r.bottom});
        // Drawing presents (and so validates) only when there are
        // controls; an area left invalid would bring WM_PAINT back at once.
        ValidateRect(window, &r);
      }
      return 0;
    }
    case WM_CLOSE:
      editor->CloseEditorWindow();
      return 0;
    case kDpiChanged:
      // The new DPI is in both words of wParam; the suggested rectangle
      // is for a top-level window, which this one is not.
      editor->TakeScreenDpi(LOWORD(wParam));
      return 0;
    case kDpiChangedAfterParent:
      editor->TakeScreenDpi(0);
      return 0;
    case WM_KEYDOWN: {
      int key = EditorKeyFromVirtualKey(static_cast<int>(wParam));
      if (key != KeyNone) {
        POINT p = {0, 0};
        GetCursorPos(&p);
        ScreenToClient(window, &p);
        if (editor->KeyPressed(p.x, p.y, key)) return 0;
      }
      PassKeyToHost(window, message, wParam, lParam);
      return DefWindowProcA(window, message, wParam, lParam);
    }
    case WM_KEYUP:
      PassKeyToHost(window, message, wParam, lParam);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_TIMER:
      if (wParam == kTimerId) {
        IRectangle area;
        if (editor->CollectDirtyArea(area)) {
          RECT r = {area.left, area.top, area.right, area.bottom};
          InvalidateRect(window, &r, FALSE);
          UpdateWindow(window);
        }
      }
      return 0;
    case WM_MOUSEMOVE:
      if ((wParam & (MK_LBUTTON | MK_RBUTTON)) && GetCapture() == window) {
        editor->PointerDrag(LowWordX(lParam), HighWordY(lParam), MouseState(wParam));
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      SetFocus(window);
      SetCapture(window);
      editor->PointerDown(LowWordX(lParam), HighWordY(lParam), MouseState(wParam));
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      ReleaseCapture();
      editor->PointerUp(LowWordX(lParam), HighWordY(lParam), MouseState(wParam));
      return 0;
    case WM_LBUTTONDBLCLK:
      editor->PointerDoubleClick(LowWordX(lParam), HighWordY(lParam), MouseState(wParam));
      return 0;
    case WM_MOUSEWHEEL: {
      // One notch is 120; C++ division truncates toward zero as wanted.
      int steps = static_cast<short>(HIWORD(wParam)) / 120;
      RECT r = {0, 0, 0, 0};
      GetWindowRect(window, &r);
      editor->PointerWheel(LowWordX(lParam) - r.left, HighWordY(lParam) - r.top, MouseState(LOWORD(wParam)), steps);
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool RegisterEditorClass(HINSTANCE instance) noexcept {
  WNDCLASSA windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = EditorWindowProc;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = instance;
  windowClass.hIcon = nullptr;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = nullptr;
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = kClassName;
  return RegisterClassA(&windowClass) != 0;
}

}  // namespace

IEditorWin::IEditorWin(IEffectBase* plugin, int width, int height, int frameRate) noexcept
    : IPlatformEditor(plugin, width, height, frameRate) {}

IEditorWin::~IEditorWin() { CloseEditorWindow(); }

int IEditorWin::ClassUseCount() noexcept { return gClassUseCount; }

void IEditorWin::TakeScreenDpi(unsigned dpi) noexcept {
  if (dpi == 0) dpi = WindowDpi(static_cast<HWND>(window_));
  if (dpi > 0) SetScreenScaleFactor(dpi / 96.0);
}

void IEditorWin::ScaleChanged() noexcept {
  HWND window = static_cast<HWND>(window_);
  if (!window) return;
  CheckLockFree("IEditorWin::ScaleChanged");
  SetWindowPos(window, nullptr, 0, 0, Width(), Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window, nullptr, FALSE);
}

bool IEditorWin::PresentArea(const IRectangle& area) noexcept {
  HWND window = static_cast<HWND>(WindowHandle());
  if (!window) return true;
  CheckLockFree("IEditorWin::PresentArea");
  PAINTSTRUCT paint;
  HDC screen = BeginPaint(window, &paint);
  KitSysBitmap* surface = Surface();
  if (screen && surface && surface->DeviceContext()) {
    BitBlt(screen, area.left, area.top, area.right - area.left, area.bottom - area.top,
           static_cast<HDC>(surface->DeviceContext()), area.left, area.top, SRCCOPY);
  }
  EndPaint(window, &paint);
  return true;
}

void* IEditorWin::OpenInParent(void* parentWindow) noexcept {
  CheckLockFree("IEditorWin::OpenInParent");
  int x = 0, y = 0;
  SetParentWindow(parentWindow);
  HWND parent = static_cast<HWND>(parentWindow);
  // Before the window exists: a new scale asks the host and sets the size.
  unsigned dpi = WindowDpi(parent);
  if (dpi > 0) SetScreenScaleFactor(dpi / 96.0);
  int width = Width(), height = Height();
  if (window_) {
    RECT windowRect = {0, 0, 0, 0};
    GetWindowRect(static_cast<HWND>(window_), &windowRect);
    // A child's position is in its parent's client coordinates; measured
    // from the parent's outer corner it would move by the parent's border
    // and caption at every reopening.
    POINT corner = {windowRect.left, windowRect.top};
    ScreenToClient(parent, &corner);
    CloseEditorWindow();
    x = corner.x;
    y = corner.y;
  }
  HINSTANCE instance = static_cast<HINSTANCE>(InstanceHandle());
  if (gClassUseCount++ == 0) RegisterEditorClass(instance);
  gTimerRate = FrameRate();
  HWND window = CreateWindowExA(0, kClassName, kWindowTitle, WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                                nullptr, instance, this);
  if (!window) {
    if (--gClassUseCount == 0) UnregisterClassA(kClassName, instance);
    return nullptr;
  }
  window_ = window;
  MarkAllDirty();
  return window_;
}

void IEditorWin::CloseEditorWindow() noexcept {
  if (!window_) return;
  CheckLockFree("IEditorWin::CloseEditorWindow");
  // Cleared first, so the messages of the destruction get default handling.
  HWND window = static_cast<HWND>(window_);
  window_ = nullptr;
  DestroyWindow(window);
  if (--gClassUseCount == 0) UnregisterClassA(kClassName, static_cast<HINSTANCE>(InstanceHandle()));
}

}  // namespace lumeta

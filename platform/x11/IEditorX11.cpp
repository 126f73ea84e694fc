#include "platform/x11/IEditorX11.h"

#include "editor/EditorKey.h"
#include "kit/KitSysBitmap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace lumeta {

struct IEditorX11::Connection {
  Display* display = nullptr;
  Window parent = 0;
  Window window = 0;
  Pixmap picture = 0;  // the window's background; holds the panel
  int screen = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  XImage* image = nullptr;  // describes the surface's pixels, owns nothing
  bool lost = false;        // the server connection broke
  bool windowGone = false;  // the child was destroyed with its parent
};

namespace {

// The one error trap active on this thread, if any. Xlib's handlers are
// process-wide, so ours are installed only while a trap lives and the
// previous ones are put back when it ends.
struct TrapState {
  Display* display = nullptr;
  XErrorHandler previousError = nullptr;
  XIOErrorHandler previousIo = nullptr;
  int errors = 0;
  int depth = 0;
};
TrapState gTrap;

int TrapError(Display* display, XErrorEvent* event) {
  if (display != gTrap.display && gTrap.previousError) return gTrap.previousError(display, event);
  ++gTrap.errors;
  return 0;
}

// Called when any connection breaks during a trap. For ours, returning
// hands over to the connection's exit handler below, which only marks it.
int TrapIoError(Display* display) {
  if (display != gTrap.display && gTrap.previousIo) return gTrap.previousIo(display);
  return 0;
}

void MarkConnectionLost(Display*, void* lost) { *static_cast<bool*>(lost) = true; }

// Installs the handlers for the calls of one editor operation; at its end
// waits for the server's answers (unless the connection is gone or about
// to be closed), so that every error of ours arrives while they are ours.
class ErrorTrap {
 public:
  ErrorTrap(Display* display, bool syncAtEnd) noexcept : syncAtEnd_(syncAtEnd) {
    if (gTrap.depth++ > 0) return;
    gTrap.display = display;
    gTrap.errors = 0;
    gTrap.previousError = XSetErrorHandler(&TrapError);
    gTrap.previousIo = XSetIOErrorHandler(&TrapIoError);
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  ~ErrorTrap() {
    if (--gTrap.depth > 0) return;
    XSetErrorHandler(gTrap.previousError);
    XSetIOErrorHandler(gTrap.previousIo);
    gTrap.display = nullptr;
  }
  // Waits for the server; the number of errors since the trap began.
  int Finish(Display* display, bool lost) noexcept {
    if (syncAtEnd_ && !lost) XSync(display, False);
    return gTrap.errors;
  }

 private:
  bool syncAtEnd_;
};

// The panel's pixels are 0xAARRGGBB words; the screen must take them as
// they are: true colour, 8 bits per channel in that order, 32 bits a pixel.
bool TakesPanelPixels(Display* display, int screen, Visual* visual, int depth) noexcept {
  if (!visual || visual->c_class != TrueColor) return false;
  if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) return false;
  if (depth != 24 && depth != 32) return false;
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool fits = false;
  for (int i = 0; formats && i < count; ++i) {
    if (formats[i].depth == depth) fits = formats[i].bits_per_pixel == 32;
  }
  if (formats) XFree(formats);
  (void)screen;
  return fits;
}

// The Windows virtual-key code the editor's keys are numbered from, or 0.
int VirtualKeyFromKeysym(KeySym sym) noexcept {
  switch (sym) {
    case XK_space: return 0x20;
    case XK_Up: return 0x26;
    case XK_Down: return 0x28;
    case XK_Left: return 0x25;
    case XK_Right: return 0x27;
    default: break;
  }
  if (sym >= XK_0 && sym <= XK_9) return static_cast<int>(sym - XK_0) + 0x30;
  if (sym >= XK_a && sym <= XK_z) return static_cast<int>(sym - XK_a) + 0x41;
  if (sym >= XK_A && sym <= XK_Z) return static_cast<int>(sym - XK_A) + 0x41;
  return 0;
}

IMouseState MouseState(unsigned modifiers) noexcept {
  IMouseState state;
  state.left = (modifiers & Button1Mask) ? 1 : 0;
  state.right = (modifiers & Button3Mask) ? 1 : 0;
  state.shift = (modifiers & ShiftMask) ? 1 : 0;
  state.control = (modifiers & ControlMask) ? 1 : 0;
  state.alt = (modifiers & Mod1Mask) ? 1 : 0;
  return state;
}

unsigned ButtonMask(int button) noexcept {
  switch (button) {
    case Button1: return Button1Mask;
    case Button2: return Button2Mask;
    case Button3: return Button3Mask;
    default: return 0;
  }
}

bool LittleEndian() noexcept {
  const std::uint32_t probe = 1;
  return *reinterpret_cast<const unsigned char*>(&probe) == 1;
}

}  // namespace

IEditorX11::IEditorX11(IEffectBase* plugin, int width, int height, int frameRate) noexcept
    : IPlatformEditor(plugin, width, height, frameRate) {}

IEditorX11::~IEditorX11() { CloseEditorWindow(); }

bool IEditorX11::WindowLost() const noexcept { return x_ && (x_->lost || x_->windowGone); }

void* IEditorX11::WindowHandle() const noexcept {
  return x_ ? reinterpret_cast<void*>(static_cast<std::uintptr_t>(x_->window)) : nullptr;
}

int IEditorX11::EventDescriptor() const noexcept {
  return x_ && x_->display && !x_->lost ? ConnectionNumber(x_->display) : -1;
}

void* IEditorX11::OpenInParent(void* parentWindow) noexcept {
  CheckLockFree("IEditorX11::OpenInParent");
  CloseEditorWindow();
  Window parent = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parentWindow));
  if (!parent || !Surface()) return nullptr;
  SetParentWindow(parentWindow);

  Connection* c = new (std::nothrow) Connection;
  if (!c) return nullptr;
  c->parent = parent;
  c->display = XOpenDisplay(nullptr);
  if (!c->display) {
    delete c;
    return nullptr;
  }
  XSetIOErrorExitHandler(c->display, &MarkConnectionLost, &c->lost);
  x_ = c;
  // The server's resources came with the connection; no window exists yet,
  // so a new scale only asks the host and remakes the surface.
  double dpi = XftDpi(XResourceManagerString(c->display));
  if (dpi > 0.0) SetScreenScaleFactor(dpi / 96.0);
  KitSysBitmap* surface = Surface();
  bool ok = false;
  if (surface && surface->Width() == Width() && surface->Height() == Height()) {
    ErrorTrap trap(c->display, true);
    XWindowAttributes parentAttributes;
    if (XGetWindowAttributes(c->display, parent, &parentAttributes) && parentAttributes.screen) {
      c->screen = XScreenNumberOfScreen(parentAttributes.screen);
      c->visual = DefaultVisual(c->display, c->screen);
      c->depth = DefaultDepth(c->display, c->screen);
      if (TakesPanelPixels(c->display, c->screen, c->visual, c->depth) && MakePicture()) {
        unsigned width = static_cast<unsigned>(Width());
        unsigned height = static_cast<unsigned>(Height());
        c->gc = XCreateGC(c->display, c->picture, 0, nullptr);
        XSetWindowAttributes attributes;
        attributes.background_pixmap = c->picture;
        attributes.border_pixel = 0;
        attributes.colormap = DefaultColormap(c->display, c->screen);
        attributes.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                                KeyReleaseMask | StructureNotifyMask;
        c->window = XCreateWindow(c->display, parent, 0, 0, width, height, 0, c->depth, InputOutput, c->visual,
                                  CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
        XMapWindow(c->display, c->window);
        // Drawn at once: a host that never calls effEditIdle still shows
        // the panel, kept on screen by the server from the background.
        MarkAllDirty();
        IRectangle area;
        if (CollectDirtyArea(area)) DrawArea(area);
      }
    }
    ok = c->image && trap.Finish(c->display, c->lost) == 0 && !c->lost;
  }
  if (!ok) {
    CloseEditorWindow();
    return nullptr;
  }
  captured_ = false;
  pressArmed_ = false;
  return WindowHandle();
}

double IEditorX11::XftDpi(const char* resources) noexcept {
  static const char kKey[] = "Xft.dpi";
  const char* line = resources;
  while (line && *line) {
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    bool match = true;
    for (int i = 0; kKey[i]; ++i) match = match && p[i] == kKey[i];
    if (match) {
      p += sizeof kKey - 1;
      while (*p == ' ' || *p == '\t') ++p;
      if (*p == ':') {
        ++p;
        while (*p == ' ' || *p == '\t') ++p;
        // Read by hand: the host's locale may write decimals with a comma,
        // and the server's resources always use a point.
        double value = 0.0;
        int digits = 0;
        for (; *p >= '0' && *p <= '9' && digits < 9; ++p, ++digits) value = value * 10.0 + (*p - '0');
        if (*p == '.') {
          double unit = 0.1;
          for (++p; *p >= '0' && *p <= '9'; ++p, unit /= 10.0) value += (*p - '0') * unit;
        }
        return digits > 0 && value > 0.0 ? value : 0.0;
      }
    }
    while (*line && *line != '\n') ++line;
    if (*line == '\n') ++line;
  }
  return 0.0;
}

bool IEditorX11::MakePicture() noexcept {
  Connection* c = x_;
  KitSysBitmap* surface = Surface();
  if (!c || !surface || surface->Width() != Width() || surface->Height() != Height()) return false;
  unsigned width = static_cast<unsigned>(Width());
  unsigned height = static_cast<unsigned>(Height());
  c->picture = XCreatePixmap(c->display, RootWindow(c->display, c->screen), width, height,
                             static_cast<unsigned>(c->depth));
  c->image = XCreateImage(c->display, c->visual, static_cast<unsigned>(c->depth), ZPixmap, 0,
                          reinterpret_cast<char*>(surface->Pixels()), width, height, 32, Width() * 4);
  if (!c->image) return false;
  c->image->byte_order = LittleEndian() ? LSBFirst : MSBFirst;
  return true;
}

void IEditorX11::ScaleChanged() noexcept {
  Connection* c = x_;
  if (!c || c->lost || c->windowGone || !c->window) return;
  CheckLockFree("IEditorX11::ScaleChanged");
  ErrorTrap trap(c->display, true);
  // The old image describes the old surface, which is gone.
  if (c->image) {
    c->image->data = nullptr;
    XDestroyImage(c->image);
    c->image = nullptr;
  }
  if (c->picture) XFreePixmap(c->display, c->picture);
  c->picture = 0;
  if (MakePicture()) {
    XSetWindowBackgroundPixmap(c->display, c->window, c->picture);
    XResizeWindow(c->display, c->window, static_cast<unsigned>(Width()), static_cast<unsigned>(Height()));
    MarkAllDirty();
    IRectangle area;
    if (CollectDirtyArea(area)) DrawArea(area);
  }
  trap.Finish(c->display, c->lost);
}

void IEditorX11::CloseEditorWindow() noexcept {
  if (!x_) return;
  CheckLockFree("IEditorX11::CloseEditorWindow");
  Connection* c = x_;
  {
    ErrorTrap trap(c->display, true);
    if (!c->lost) {
      if (c->window && !c->windowGone) XDestroyWindow(c->display, c->window);
      if (c->picture) XFreePixmap(c->display, c->picture);
    }
    // Also on a broken connection: the GC's record lives on our side, and
    // closing the display does not free it.
    if (c->gc) XFreeGC(c->display, c->gc);
    if (c->image) {
      c->image->data = nullptr;  // the surface's pixels are not the image's
      XDestroyImage(c->image);
    }
    trap.Finish(c->display, c->lost);
  }
  FreeConnection();
  captured_ = false;
  pressArmed_ = false;
}

void IEditorX11::FreeConnection() noexcept {
  Connection* c = x_;
  x_ = nullptr;
  {
    // Closing waits for the server itself, so no further wait afterwards.
    ErrorTrap trap(c->display, false);
    XCloseDisplay(c->display);
  }
  delete c;
}

bool IEditorX11::PresentArea(const IRectangle& area) noexcept {
  Connection* c = x_;
  if (!c || c->lost || c->windowGone || !c->image) return true;
  int left = area.left < 0 ? 0 : area.left;
  int top = area.top < 0 ? 0 : area.top;
  int right = area.right > Width() ? Width() : area.right;
  int bottom = area.bottom > Height() ? Height() : area.bottom;
  if (right <= left || bottom <= top) return true;
  CheckLockFree("IEditorX11::PresentArea");
  unsigned width = static_cast<unsigned>(right - left);
  unsigned height = static_cast<unsigned>(bottom - top);
  ErrorTrap trap(c->display, false);
  XPutImage(c->display, c->picture, c->gc, c->image, left, top, left, top, width, height);
  XClearArea(c->display, c->window, left, top, width, height, False);
  XFlush(c->display);
  return true;
}

void IEditorX11::IdleEditorWindow() noexcept {
  Connection* c = x_;
  if (!c || c->lost) return;
  CheckWindowThread("IEditorX11::IdleEditorWindow");
  CheckLockFree("IEditorX11::IdleEditorWindow");
  ErrorTrap trap(c->display, false);
  while (!c->lost && XPending(c->display) > 0) {
    XEvent event;
    XNextEvent(c->display, &event);
    HandleEvent(&event);
  }
  if (c->lost || c->windowGone) return;
  IRectangle area;
  if (CollectDirtyArea(area)) DrawArea(area);
}

void IEditorX11::HandleEvent(const void* data) noexcept {
  const XEvent& event = *static_cast<const XEvent*>(data);
  Connection* c = x_;
  if (event.xany.window != c->window) return;
  switch (event.type) {
    case DestroyNotify:
      c->windowGone = true;
      captured_ = false;
      break;
    case ButtonPress:
    case ButtonRelease:
      HandleButton(event.type == ButtonPress, static_cast<int>(event.xbutton.button), event.xbutton.x,
                   event.xbutton.y, event.xbutton.state, event.xbutton.time);
      break;
    case MotionNotify:
      if (captured_ && (event.xmotion.state & (Button1Mask | Button3Mask))) {
        PointerDrag(event.xmotion.x, event.xmotion.y, MouseState(event.xmotion.state));
      }
      break;
    case KeyPress:
    case KeyRelease:
      HandleKey(data);
      break;
    default:
      break;
  }
}

void IEditorX11::HandleButton(bool press, int button, int x, int y, unsigned modifiers,
                              unsigned long time) noexcept {
  // The wheel comes as presses of buttons 4 and 5, one notch each; their
  // releases carry nothing.
  if (button == Button4 || button == Button5) {
    if (press) PointerWheel(x, y, MouseState(modifiers), button == Button4 ? 1 : -1);
    return;
  }
  unsigned mask = ButtonMask(button);
  if (!mask) return;
  if (!press) {
    // As on Windows, the middle button's release reaches nothing.
    if (button == Button2) return;
    captured_ = false;
    PointerUp(x, y, MouseState(modifiers & ~mask));
    return;
  }
  // The event's state is from before the press; the button is held now.
  IMouseState state = MouseState(modifiers | mask);
  bool second = pressArmed_ && button == pressButton_ && time - pressTime_ <= kDoubleClickMs &&
                std::abs(x - pressX_) <= kDoubleClickSlop && std::abs(y - pressY_) <= kDoubleClickSlop;
  if (second) {
    // The second press of a double-click is the double-click alone, and
    // only the left button's means something, as on Windows.
    pressArmed_ = false;
    if (button == Button1) PointerDoubleClick(x, y, state);
    return;
  }
  pressArmed_ = true;
  pressButton_ = button;
  pressX_ = x;
  pressY_ = y;
  pressTime_ = time;
  // The server keeps the pointer with this window until every button is
  // up (the implicit grab of a press), so a release outside arrives here.
  captured_ = true;
  CheckLockFree("IEditorX11::HandleButton");
  XSetInputFocus(x_->display, x_->window, RevertToParent, time);
  PointerDown(x, y, state);
}

void IEditorX11::HandleKey(const void* data) noexcept {
  XEvent event = *static_cast<const XEvent*>(data);
  if (event.type == KeyPress) {
    KeySym sym = XLookupKeysym(&event.xkey, 0);
    int key = EditorKeyFromVirtualKey(VirtualKeyFromKeysym(sym));
    if (key != KeyNone && KeyPressed(event.xkey.x, event.xkey.y, key)) return;
  }
  // Keys the panel does not take go on to the host's window, and up to
  // whichever of its ancestors listens for them.
  Connection* c = x_;
  CheckLockFree("IEditorX11::HandleKey");
  event.xkey.window = c->parent;
  event.xkey.subwindow = 0;
  XSendEvent(c->display, c->parent, True, event.type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
  XFlush(c->display);
}

}  // namespace lumeta

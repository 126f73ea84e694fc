/*
 * Hosts the plug-in's editor in an X11 window and works it as a user would, with input faked
 * through the XTEST extension and pictures read back from the server. The constructor connects,
 * creates the effect, maps the frame and opens the editor in it. Each faked event is followed by a
 * sync, a short wait and one effEditIdle, so the editor can take it in before the next one is
 * sent. Opening, closing and idling also check that the host's X error handler is the installed
 * one, which matters because Xlib keeps one handler for the whole process.
 */
#include "tests/host/checks/X11EditorSession.h"

#include "tests/host/checks/X11Capture.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>
#include <cstdlib>
#include <thread>

namespace lumeta {

namespace {

constexpr int kIdleMs = 33;  // effEditIdle about 30 times a second
// Longer than the editor's double-click interval.
constexpr int kClickGapMs = 450;

// The host's own X error handler, which must be the one installed again
// after every call into the plug-in.
int gHostErrors = 0;
// Xlib's default handler ends the program on a protocol error. This one counts and returns, so a
// check can compare the count before and after a step.
int HostErrorHandler(Display*, XErrorEvent*) {
  ++gHostErrors;
  return 0;
}

}  // namespace

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int HostErrorCount() { return gHostErrors; }

bool HostHandlerInstalled() {
  // Xlib tells which handler is installed only when another is set. The call therefore also puts
  // the host's handler back, and a handler left behind is reported once, not again at the next
  // call.
  XErrorHandler current = XSetErrorHandler(&HostErrorHandler);
  return current == &HostErrorHandler;
}

std::unique_ptr<EditorWindow> OpenEditorWindow(HostContext& host, int left, int top) {
  // The session comes back even when its constructor gave up part way, so the caller has to ask
  // whether it is ready.
  return std::make_unique<X11EditorSession>(host, left, top);
}

X11EditorSession::X11EditorSession(HostContext& host, int left, int top, DisplayHint hint)
    : host_(host), left_(left), top_(top), hint_(hint) {
  XSetErrorHandler(&HostErrorHandler);
  display_ = XOpenDisplay(nullptr);
  if (!display_) {
    host_.Fail("the test host has no X display (DISPLAY=%s)", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    return;
  }
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) {
    host_.Fail("the X server has no XTEST extension");
    return;
  }
  effect_ = host_.Create();
  if (!effect_) return;
  host_.Dispatch(effect_, effOpen);
  ERect* rect = nullptr;
  if (host_.Dispatch(effect_, effEditGetRect, 0, 0, &rect) != 1 || !rect || rect->right != kPanelWidth ||
      rect->bottom != kPanelHeight) {
    host_.Fail("effEditGetRect did not give the %dx%d panel", kPanelWidth, kPanelHeight);
    return;
  }
  XSetWindowAttributes attributes;
  attributes.override_redirect = True;  // placed exactly, window manager or not
  attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
  // Key events that the editor's window does not select travel up to its parent, and the frame
  // receives them because it asks for them here.
  attributes.event_mask = KeyPressMask | KeyReleaseMask | StructureNotifyMask;
  frame_ = XCreateWindow(display_, DefaultRootWindow(display_), left, top, kPanelWidth, kPanelHeight, 0, CopyFromParent,
                         InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XMapWindow(display_, frame_);
  // The editor may use a connection of its own, and the server keeps no order between two
  // connections. The frame has to exist there before its id is handed over.
  XSync(display_, False);
  OpenEditor();
}

X11EditorSession::~X11EditorSession() {
  // The editor closes while its parent window still exists, and the connection goes last because
  // destroying the frame needs it.
  if (effect_ && child_) host_.Dispatch(effect_, effEditClose);
  if (display_) {
    if (frame_ && !frameDestroyed_) XDestroyWindow(display_, frame_);
    XCloseDisplay(display_);
  }
}

// The host's windows below the frame.
std::vector<Window> X11EditorSession::FrameChildren() {
  std::vector<Window> found;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  // A failed query, as for a destroyed frame, gives an empty list just like a frame without
  // children.
  if (XQueryTree(display_, frame_, &root, &parent, &children, &count)) {
    found.assign(children, children + count);
    if (children) XFree(children);
  }
  return found;
}

bool X11EditorSession::OpenEditor() {
  // Cleared first, so a failed opening does not leave the id of an earlier window behind.
  child_ = 0;
  VstIntPtr value = hint_ == DisplayHint::Given ? reinterpret_cast<VstIntPtr>(display_) : 0;
  // The window's id itself travels in the pointer argument; it is not the address of anything.
  void* parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(frame_));
  if (host_.Dispatch(effect_, effEditOpen, 0, value, parent) != 1) {
    host_.Fail("effEditOpen did not answer 1");
    return false;
  }
  if (!HostHandlerInstalled()) host_.Fail("effEditOpen left an X error handler of its own installed");
  XSync(display_, False);
  std::vector<Window> children = FrameChildren();
  // Exactly one child is right after a reopening too: two would mean that the old window stayed.
  if (children.size() != 1) {
    host_.Fail("%u windows in the host's frame after effEditOpen", static_cast<unsigned>(children.size()));
    return false;
  }
  child_ = children[0];
  return true;
}

void X11EditorSession::CloseEditor() {
  host_.Dispatch(effect_, effEditClose);
  if (!HostHandlerInstalled()) host_.Fail("effEditClose left an X error handler of its own installed");
  child_ = 0;
}

void X11EditorSession::DestroyFrame() {
  // The server destroys the editor's window along with its parent, yet child_ keeps its id until
  // CloseEditor, so the destructor still sends effEditClose. The flag keeps it from destroying the
  // frame twice.
  XDestroyWindow(display_, frame_);
  XSync(display_, False);
  frameDestroyed_ = true;
}

// One effEditIdle, as the host's timer sends it.
void X11EditorSession::Idle() {
  host_.Dispatch(effect_, effEditIdle);
  if (!HostHandlerInstalled()) host_.Fail("effEditIdle left an X error handler of its own installed");
}

// Lets the server deliver what the host sent, then idles the editor.
void X11EditorSession::Deliver() {
  XSync(display_, False);
  // The sync covers only the host's connection; the pause gives the events time to arrive at the
  // editor's.
  SleepMs(2);
  Idle();
}

// A few idle periods: everything delivered and redrawn.
void X11EditorSession::Settle(int periods) {
  XSync(display_, False);
  for (int i = 0; i < periods; ++i) {
    SleepMs(kIdleMs);
    Idle();
  }
}

// What the editor window shows, read from the server.
bool X11EditorSession::Capture(Picture& picture) {
  if (!child_) return false;
  if (!CaptureX11Window(display_, child_, picture)) {
    host_.Fail("the editor window could not be read back");
    return false;
  }
  return true;
}

// Whether the pointer is held by a window other than the host's: the
// host cannot grab it while the editor's press holds it.
bool X11EditorSession::HoldsPointer() {
  XSync(display_, False);
  int result = XGrabPointer(display_, frame_, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  if (result == GrabSuccess) XUngrabPointer(display_, CurrentTime);
  XSync(display_, False);
  // Other refusals, such as a frame that is not viewable, do not count as held. A grab that
  // succeeds is given up at once, or it would take the pointer from the editor.
  return result == AlreadyGrabbed;
}

// Input goes through the server, at panel coordinates; keys are held
// around the action.
void X11EditorSession::MoveTo(int x, int y) {
  // The server wants screen positions. With the session at 100,100, panel point 38,63 becomes
  // 138,163, which holds as long as the editor sits at the frame's origin.
  XTestFakeMotionEvent(display_, DefaultScreen(display_), left_ + x, top_ + y, CurrentTime);
  Deliver();
}

void X11EditorSession::Button(int button, bool down) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), down ? True : False, CurrentTime);
  Deliver();
}

void X11EditorSession::Modifiers(unsigned keys, bool down) {
  if (keys & kShiftKey) FakeKey(XK_Shift_L, down);
  if (keys & kControlKey) FakeKey(XK_Control_L, down);
}

void X11EditorSession::FakeKey(KeySym sym, bool down) {
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), down ? True : False, CurrentTime);
  Deliver();
}

// A press right after one nearby would be the second of a double-click.
void X11EditorSession::Press(int x, int y, unsigned keys, int button) {
  auto now = std::chrono::steady_clock::now();
  int since = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now - lastPress_).count());
  // With 100 ms gone since the last press, this waits another 350.
  if (since < kClickGapMs) SleepMs(kClickGapMs - since);
  Modifiers(keys, true);
  MoveTo(x, y);
  Button(button, true);
  lastPress_ = std::chrono::steady_clock::now();
}

void X11EditorSession::Press(int x, int y, unsigned keys) { Press(x, y, keys, Button1); }

void X11EditorSession::Release(int x, int y, unsigned keys) { Release(x, y, keys, Button1); }

void X11EditorSession::Release(int x, int y, unsigned keys, int button) {
  MoveTo(x, y);
  Button(button, false);
  // Press leaves its modifiers down for the drag, so the release must name the same keys or one
  // stays held in the server.
  Modifiers(keys, false);
}

void X11EditorSession::DoubleClick(int x, int y) {
  Click(x, y);
  // The second click goes straight to Button, because Press would wait out the double-click
  // interval and make two single clicks.
  Button(Button1, true);
  Button(Button1, false);
}

// One wheel notch: button 4 away from the user, 5 towards.
void X11EditorSession::Wheel(int x, int y, int notches, unsigned keys) {
  Modifiers(keys, true);
  MoveTo(x, y);
  int button = notches > 0 ? 4 : 5;
  // X11 has no wheel event, so each notch is a press and release of its button: 2 gives button 4
  // twice, -1 gives button 5 once, and 0 only moves the pointer.
  for (int i = 0; i < std::abs(notches); ++i) {
    Button(button, true);
    Button(button, false);
  }
  Modifiers(keys, false);
}

bool X11EditorSession::CaptureRedrawn(Picture& picture) {
  Settle();
  return Capture(picture);
}

bool X11EditorSession::CaptureSizeRedrawn(Picture& picture, int width, int height) {
  Settle();
  // Unlike Capture, this reports a failure when no editor is open as well.
  if (!child_ || !CaptureX11Area(display_, child_, width, height, picture)) {
    host_.Fail("the editor window could not be read back at %dx%d", width, height);
    return false;
  }
  return true;
}

void X11EditorSession::ResizeFrame(int width, int height) {
  XResizeWindow(display_, frame_, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
}

bool X11EditorSession::ChildSize(int& width, int& height) {
  XWindowAttributes attributes;
  XSync(display_, False);
  // On failure width and height keep the caller's values.
  if (!child_ || !XGetWindowAttributes(display_, child_, &attributes)) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
}

}  // namespace lumeta

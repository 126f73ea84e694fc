// The editor in an X11 window of the host's own, as a Linux host shows it:
// a top-level window on the host's display connection, effEditOpen with
// its Window id, and effEditIdle about 30 times a second. Input goes
// through the X server with the XTEST extension; what the window shows is
// read back with XGetImage and compared with the same panel composed in
// this process by the product's own drawing code, linked into the host.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tools/testhost/Host.h"
#include "tools/testhost/checks/PanelReference.h"

namespace lumeta {

namespace {

constexpr int kWidth = kPanelWidth;
constexpr int kHeight = kPanelHeight;
constexpr int kIdleMs = 33;  // effEditIdle about 30 times a second
// Longer than the editor's double-click interval.
constexpr int kClickGapMs = 450;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The host's own X error handler, which must be the one installed again
// after every call into the plug-in.
int gHostErrors = 0;
// Returning from the handler keeps the process alive, where Xlib's default handler would end it.
// The count never goes back to zero, so a check notes it first and compares afterwards.
int HostErrorHandler(Display*, XErrorEvent*) {
  ++gHostErrors;
  return 0;
}

// Xlib has no call that just reads the current handler, so this installs the host's and looks at
// the one it displaced. As a side effect the host's handler is back in place afterwards, and one
// leak is reported once instead of again at each later call.
bool HostHandlerInstalled() {
  XErrorHandler current = XSetErrorHandler(&HostErrorHandler);
  return current == &HostErrorHandler;
}

// The count includes the "." and ".." entries and the descriptor opendir itself uses. That surplus
// is the same each time, so only differences between two counts mean anything. Gives -1 if the
// directory cannot be opened.
int OpenFileCount() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  while (readdir(dir)) ++count;
  closedir(dir);
  return count;
}

// What a host passes in effEditOpen's value: its Display* or nothing.
enum class DisplayHint { Given, Zero };

// One plug-in instance with its editor open in a top-level window of the
// host's, placed at left, top on the screen.
class EditorSession {
 public:
  // Each step that fails returns at once and leaves child_ at 0, so Ready() is false and a check
  // can stop there. The members start out null or zero, which lets the destructor undo just as
  // much as was reached.
  EditorSession(HostContext& host, int left, int top, DisplayHint hint = DisplayHint::Given)
      : host_(host), left_(left), top_(top), hint_(hint) {
    // The handler is process-wide, not per display, so it also receives errors from connections
    // the plug-in opens. It must be in place before the first effEditOpen, whose check expects to
    // find it.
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
    if (host_.Dispatch(effect_, effEditGetRect, 0, 0, &rect) != 1 || !rect || rect->right != kWidth ||
        rect->bottom != kHeight) {
      host_.Fail("effEditGetRect did not give the %dx%d panel", kWidth, kHeight);
      return;
    }
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;  // placed exactly, window manager or not
    attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    // Key events are selected on the frame because EditorX11PassesKeysToTheHost collects them from
    // this window's queue.
    attributes.event_mask = KeyPressMask | KeyReleaseMask | StructureNotifyMask;
    frame_ = XCreateWindow(display_, DefaultRootWindow(display_), left, top, kWidth, kHeight, 0, CopyFromParent,
                           InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapWindow(display_, frame_);
    // Window requests wait in this connection's buffer. Without the sync the plug-in, which uses a
    // connection of its own, could be handed the id of a frame the server has not created yet.
    XSync(display_, False);
    OpenEditor();
  }
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;
  // The order matters: the editor closes while its parent still exists, then the frame goes, and
  // the connection they were made on goes last. A session whose editor is already closed has
  // child_ at 0 and sends no second effEditClose.
  ~EditorSession() {
    if (effect_ && child_) host_.Dispatch(effect_, effEditClose);
    if (display_) {
      if (frame_ && !frameDestroyed_) XDestroyWindow(display_, frame_);
      XCloseDisplay(display_);
    }
  }

  bool Ready() const { return child_ != 0; }
  AEffect* Effect() const { return effect_; }
  Display* HostDisplay() const { return display_; }
  Window Frame() const { return frame_; }
  Window Child() const { return child_; }
  InstanceLog& Log() { return host_.Log(effect_); }

  // The host's windows below the frame.
  std::vector<Window> FrameChildren() {
    std::vector<Window> found;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, frame_, &root, &parent, &children, &count)) {
      // The array belongs to Xlib and is copied before it is freed; with no children the count is
      // 0 and nothing is read. A failed query gives an empty list, the same as a frame without
      // children.
      found.assign(children, children + count);
      if (children) XFree(children);
    }
    return found;
  }

  // effEditOpen only answers 1 and does not name its window, so the window is found as the single
  // child of the frame. child_ is cleared first, so a failure on the way leaves the session not
  // ready. It may be called with an editor still open, which EditorX11OpensAndClosesRepeatedly
  // uses to test replacement.
  bool OpenEditor() {
    child_ = 0;
    VstIntPtr value = hint_ == DisplayHint::Given ? reinterpret_cast<VstIntPtr>(display_) : 0;
    void* parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(frame_));
    if (host_.Dispatch(effect_, effEditOpen, 0, value, parent) != 1) {
      host_.Fail("effEditOpen did not answer 1");
      return false;
    }
    if (!HostHandlerInstalled()) host_.Fail("effEditOpen left an X error handler of its own installed");
    XSync(display_, False);
    std::vector<Window> children = FrameChildren();
    if (children.size() != 1) {
      host_.Fail("%u windows in the host's frame after effEditOpen", static_cast<unsigned>(children.size()));
      return false;
    }
    child_ = children[0];
    return true;
  }

  // Clearing child_ makes Ready() false and Capture() refuse, and it keeps the destructor from
  // closing again. OpenEditor() may follow, as the frame stays.
  void CloseEditor() {
    host_.Dispatch(effect_, effEditClose);
    if (!HostHandlerInstalled()) host_.Fail("effEditClose left an X error handler of its own installed");
    child_ = 0;
  }

  // The server destroys the editor's window along with its parent, without the plug-in being
  // asked. frame_ keeps its old value, since EditorX11RefusesAMissingParent needs an id that no
  // longer exists; frameDestroyed_ stops the destructor from destroying it a second time.
  void DestroyFrame() {
    XDestroyWindow(display_, frame_);
    XSync(display_, False);
    frameDestroyed_ = true;
  }

  // One effEditIdle, as the host's timer sends it.
  void Idle() {
    host_.Dispatch(effect_, effEditIdle);
    if (!HostHandlerInstalled()) host_.Fail("effEditIdle left an X error handler of its own installed");
  }

  // Lets the server deliver what the host sent, then idles the editor.
  void Deliver() {
    // The sync returns once the server has handled the host's requests, but the resulting events
    // still have to travel over the plug-in's connection; the short sleep gives them time. As the
    // input helpers below go through here, each fake event gets its own idle call, and moves are
    // not lumped together before the editor sees them.
    XSync(display_, False);
    SleepMs(2);
    Idle();
  }

  // A few idle periods: everything delivered and redrawn.
  void Settle(int periods = 3) {
    // With the default of 3 periods the editor gets three idle calls over at least 99 ms, so a
    // change made just before has several chances to be noticed and drawn.
    XSync(display_, False);
    for (int i = 0; i < periods; ++i) {
      SleepMs(kIdleMs);
      Idle();
    }
  }

  // What the editor window shows, read from the server.
  bool Capture(Picture& picture) {
    if (!child_) return false;
    // XGetImage fails with an X error if the window is gone or not viewable. The host's handler
    // lets that return as a null image, which becomes an ordinary check failure.
    XImage* image = XGetImage(display_, child_, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!image) {
      host_.Fail("the editor window could not be read back");
      return false;
    }
    picture.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Keeps the low 24 bits, so whatever a 32-bit pixel carries in its top byte cannot make
        // equal colours differ: 0xFF102030 and 0x00102030 both become 0x102030.
        picture[static_cast<std::size_t>(y) * kWidth + x] =
            static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
      }
    }
    XDestroyImage(image);
    return true;
  }

  bool CaptureAfterIdles(Picture& picture) {
    Settle();
    return Capture(picture);
  }
  // The usual first step of a check: false if the editor did not open or could not be read, in
  // which case the check returns without going on.
  bool Shown(Picture& picture) { return Ready() && CaptureAfterIdles(picture); }

  // Whether the pointer is held by a window other than the host's: the
  // host cannot grab it while the editor's press holds it.
  bool HoldsPointer() {
    XSync(display_, False);
    // Probes by trying to take the grab itself. AlreadyGrabbed means another client has it; a grab
    // that succeeds is given back at once, and the sync after it makes sure the probe leaves
    // nothing behind for the next input.
    int result = XGrabPointer(display_, frame_, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (result == GrabSuccess) XUngrabPointer(display_, CurrentTime);
    XSync(display_, False);
    return result == AlreadyGrabbed;
  }

  // Input through the server, at panel coordinates; keys is a mask of
  // ShiftMask and ControlMask held around the action.
  void MoveTo(int x, int y) {
    // XTEST takes screen positions, so the frame's corner is added: panel point 38,63 in a frame
    // at 100,100 is sent as 138,163. Points outside the panel are allowed, and y -20 lands at 80,
    // above the frame.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), left_ + x, top_ + y, CurrentTime);
    Deliver();
  }
  void Button(int button, bool down) {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    Deliver();
  }
  void Modifiers(unsigned keys, bool down) {
    if (keys & ShiftMask) FakeKey(XK_Shift_L, down);
    if (keys & ControlMask) FakeKey(XK_Control_L, down);
  }
  void FakeKey(KeySym sym, bool down) {
    // XTEST presses physical keys, so the symbol is first turned into the keycode that carries it
    // in the server's current keymap.
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), down ? True : False, CurrentTime);
    Deliver();
  }
  // A press right after one nearby would be the second of a double-click.
  void Press(int x, int y, unsigned keys = 0, int button = Button1) {
    auto now = std::chrono::steady_clock::now();
    int since = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now - lastPress_).count());
    // Waits out the rest of the interval: a press 200 ms after the last one is held back another
    // 250 ms. lastPress_ is set after the earlier press was delivered, so the true gap between the
    // presses is never shorter than this.
    if (since < kClickGapMs) SleepMs(kClickGapMs - since);
    Modifiers(keys, true);
    MoveTo(x, y);
    Button(button, true);
    lastPress_ = std::chrono::steady_clock::now();
  }
  // The keys are ignored because Press has already put them down and they stay down until Release
  // lets them go.
  void Drag(int x, int y, unsigned = 0) { MoveTo(x, y); }
  void Release(int x, int y, unsigned keys = 0, int button = Button1) {
    MoveTo(x, y);
    Button(button, false);
    Modifiers(keys, false);
  }
  void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
  // The second press goes through Button directly, since Press would wait until it no longer
  // counted as a double-click. The pointer stays where Click left it, so the two presses share one
  // position.
  void DoubleClick(int x, int y) {
    Click(x, y);
    Button(Button1, true);
    Button(Button1, false);
  }
  // One wheel notch: button 4 away from the user, 5 towards.
  void Wheel(int x, int y, int notches, unsigned keys = 0) {
    Modifiers(keys, true);
    MoveTo(x, y);
    // Only the sign picks the button; the size gives the number of notches. Each notch is a full
    // press and release with its own idle calls, and 0 notches send nothing but the move and the
    // modifiers.
    int button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
      Button(button, true);
      Button(button, false);
    }
    Modifiers(keys, false);
  }

 private:
  HostContext& host_;
  int left_, top_;
  DisplayHint hint_;
  Display* display_ = nullptr;
  AEffect* effect_ = nullptr;
  Window frame_ = 0;
  // 0 while no editor is known to be open. Ready(), Capture() and the destructor all go by this
  // value.
  Window child_ = 0;
  bool frameDestroyed_ = false;
  std::chrono::steady_clock::time_point lastPress_{};
};

// An unset variable and an empty one are treated alike: the picture goes to the current folder as
// ./panel-x11.png.
std::string ScreenshotPath() {
  const char* folder = std::getenv("LUMETA_SCREENSHOT_DIR");
  return std::string(folder && folder[0] ? folder : ".") + "/panel-x11.png";
}

void CheckWindowShowsThePanel(HostContext& host, DisplayHint hint) {
  EditorSession session(host, 100, 100, hint);
  if (!session.Ready()) return;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(session.HostDisplay(), session.Child(), &attributes)) {
    host.Fail("the editor window cannot be queried");
    return;
  }
  // The position is relative to the frame, so 0,0 with no border and the panel's size means the
  // editor covers the frame exactly. The input helpers rely on this when they turn panel points
  // into screen points.
  if (attributes.width != kWidth || attributes.height != kHeight || attributes.x != 0 || attributes.y != 0 ||
      attributes.border_width != 0) {
    host.Fail("the editor window is %dx%d at %d,%d", attributes.width, attributes.height, attributes.x, attributes.y);
  }
  if (attributes.map_state != IsViewable) host.Fail("the editor window is not shown");

  // The panel is there before the first idle call, for hosts that never
  // send one, and stays the same through idle calls.
  ReferencePanel reference(host);
  Picture composed, shown;
  if (!reference.Compose(composed) || !session.Capture(shown)) return;
  // Two equally blank pictures would compare as the same, so the reference must first prove it has
  // real content.
  if (DistinctColours(composed) < 16) host.Fail("the composed panel has hardly any colours: no pictures?");
  ExpectSame(host, "the window before any idle call against the panel composed in-process", shown, composed);
  if (!session.CaptureAfterIdles(shown)) return;
  ExpectSame(host, "the window after idle calls", shown, composed);
  // Both checks that share this function would write to the same path, so only the one with the
  // host's display saves a picture.
  if (hint == DisplayHint::Given) SaveScreenshot(host, ScreenshotPath(), shown);
}

}  // namespace

TESTHOST_CHECK(EditorX11ShowsThePanel, "editor.window") { CheckWindowShowsThePanel(host, DisplayHint::Given); }

TESTHOST_CHECK(EditorX11ShowsThePanelWithoutHostDisplay, "editor.windowWithoutDisplay") {
  CheckWindowShowsThePanel(host, DisplayHint::Zero);
}

TESTHOST_CHECK(EditorX11MixDrag, "editor.mixDrag") {
  EditorSession session(host, 100, 100);
  Picture before;
  if (!session.Shown(before)) return;
  ExpectDragGesture(host, session, 0u, 31.0 * 4.0);
  if (session.HoldsPointer()) host.Fail("the editor window kept the pointer after the release");

  // Moves without a button held are no drag.
  session.Log().requests.clear();
  // These moves cross the Mix knob after the release. If the editor still believed the button was
  // down, they would count as a drag and show up as automations.
  session.MoveTo(38, 20);
  session.MoveTo(38, 40);
  if (CountFor(Gestures(session.Log()), audioMasterAutomate, 0) != 0) host.Fail("a move without a press changed Mix");

  Picture after;
  if (!session.CaptureAfterIdles(after)) return;
  // The knob's changed pixels are taken away from the ring's, which leaves those in the ring
  // around it: 500 changed in the ring area and 400 in the knob make 100 in the margin. Without
  // this a redrawn knob alone would pass as a redrawn ring.
  int ringPixels = Compare(after, before, kMixRing).count - Compare(after, before, kMixKnob).count;
  if (ringPixels <= 0) host.Fail("the Mix ring's margin did not change");
  ExpectChangedIn(host, "dragging Mix", before, after, {kMixRing});
  ReferencePanel reference(host);
  // The reference takes over whatever value the drag ended on, so this comparison is about the
  // drawing and does not depend on how far the drag went.
  reference.Effect()->setParameter(reference.Effect(), 0, session.Effect()->getParameter(session.Effect(), 0));
  Picture composed;
  if (reference.Compose(composed)) ExpectSame(host, "the panel after the drag", after, composed);
}

TESTHOST_CHECK(EditorX11FineDrag, "editor.fineDrag") {
  EditorSession session(host, 100, 100);
  Picture before;
  if (!session.Shown(before)) return;
  const unsigned kFineKeys[] = {ShiftMask, ControlMask};
  for (unsigned keys : kFineKeys) {
    // Mix goes back to the middle before each key, so the Control run does not start from where
    // the Shift run ended. The last argument below is ten times the one in EditorX11MixDrag, 1240
    // instead of 124.
    session.Effect()->setParameter(session.Effect(), 0, 0.5f);
    ExpectDragGesture(host, session, keys, 31.0 * 4.0 * 10.0);
  }
}

TESTHOST_CHECK(EditorX11Wheel, "editor.wheel") {
  EditorSession session(host, 100, 100);
  Picture before;
  if (!session.Shown(before)) return;
  struct Case {
    int x, y;
    int notches;
    unsigned keys;
    int parameter;
    double value;  // of the parameter, after the notches
  };
  // One notch is one step, as a notch of 120 on Windows.
  const Case kCases[] = {
      {38, 63, 1, 0, 0, 0.51},
      {38, 63, 2, 0, 0, 0.53},
      {38, 63, -1, 0, 0, 0.52},
      {38, 63, 1, ShiftMask, 0, 0.521},
      {38, 63, -1, ControlMask, 0, 0.52},
      {163, 63, 1, 0, 2, 0.01},
  };
  // The cases build on one another and must stay in order. Mix starts at 0.5 and a plain notch
  // moves it 0.01, giving 0.51, 0.53 and 0.52; with Shift or Control a notch moves 0.001, giving
  // 0.521 and 0.52 again.
  for (const Case& c : kCases) {
    session.Log().requests.clear();
    session.Wheel(c.x, c.y, c.notches, c.keys);
    float got = session.Effect()->getParameter(session.Effect(), c.parameter);
    if (!Near(got, c.value)) {
      host.Fail("wheel %d keys 0x%X at %d,%d: parameter %d is %.7f, not %.7f", c.notches, c.keys, c.x, c.y, c.parameter,
                got, c.value);
    }
    int automated = CountFor(Gestures(session.Log()), audioMasterAutomate, c.parameter);
    // Each notch must be reported on its own: two notches are two automations, not one with the
    // combined step.
    if (automated != std::abs(c.notches)) {
      host.Fail("wheel %d keys 0x%X: %d automations of parameter %d", c.notches, c.keys, automated, c.parameter);
    }
  }
  if (!Near(session.Effect()->getParameter(session.Effect(), 0), 0.52)) host.Fail("the wheel on Freq moved Mix");
}

TESTHOST_CHECK(EditorX11DoubleClickRestores, "editor.doubleClick") {
  EditorSession session(host, 100, 100);
  Picture before;
  if (!session.Shown(before)) return;
  AEffect* effect = session.Effect();
  session.Press(38, 63);
  for (int i = 1; i <= 20; ++i) session.Drag(38, 63 - i);
  session.Release(38, 43);
  if (Near(effect->getParameter(effect, 0), 0.5)) host.Fail("the drag did not move Mix");
  Picture moved;
  if (!session.CaptureAfterIdles(moved)) return;
  // Makes sure the drag was visible, as otherwise the later comparison with the first picture
  // would prove nothing about the double-click.
  if (Compare(moved, before).count == 0) host.Fail("the panel did not change with Mix");

  session.Log().requests.clear();
  session.DoubleClick(38, 63);
  float got = effect->getParameter(effect, 0);
  if (!Near(got, 0.5)) host.Fail("Mix is %.7f after a double-click, not its first value 0.5", got);
  std::vector<HostRequest> gestures = Gestures(session.Log());
  int automated = CountFor(gestures, audioMasterAutomate, 0);
  if (automated != 1) host.Fail("the double-click automated Mix %d times, not once", automated);
  Picture restored;
  if (session.CaptureAfterIdles(restored)) ExpectSame(host, "the panel after the double-click", restored, before);

  // Two presses far apart, or with a pause between them, are two presses.
  session.Log().requests.clear();
  session.Click(38, 63);
  // Both conditions hold here: Click waits out the interval through Press, and this point is 125
  // pixels to the right of the last. A begin edit on Freq shows the press was taken as a fresh
  // one.
  session.Click(163, 63);
  if (CountFor(Gestures(session.Log()), audioMasterBeginEdit, 2) != 1) host.Fail("a second press elsewhere was lost");
}

TESTHOST_CHECK(EditorX11StageCells, "editor.stageCells") {
  EditorSession session(host, 100, 100);
  Picture before;
  if (!session.Shown(before)) return;
  AEffect* effect = session.Effect();
  struct Case {
    int x, y;
    bool selects;
    double value;  // normalised "Stages" after the press
  };
  // The points sit on the edges of a grid of three columns and two rows, whose cells count up in
  // steps of 0.2 from the top left. At y 63, x 92 is still the first cell and 93 the second; x 114
  // and 115 at y 64 part the fifth from the sixth. The last two points lie just past the right and
  // bottom edges and must leave the value alone.
  const Case kCases[] = {
      {70, 49, true, 0.0},  {92, 63, true, 0.0},  {93, 63, true, 0.2},   {114, 64, true, 0.8},
      {115, 64, true, 1.0}, {136, 77, true, 1.0}, {137, 60, false, 0.6}, {100, 78, false, 0.6},
  };
  for (const Case& c : kCases) {
    // 0.6 is a cell that none of the points hits, so each selecting press has to change the value
    // and each miss is seen to keep it.
    effect->setParameter(effect, 1, 0.6f);
    session.Log().requests.clear();
    session.Click(c.x, c.y);
    float got = effect->getParameter(effect, 1);
    if (!Near(got, c.value)) host.Fail("a press at %d,%d left Stages at %.3f, not %.3f", c.x, c.y, got, c.value);
    int automated = CountFor(Gestures(session.Log()), audioMasterAutomate, 1);
    if (automated != (c.selects ? 1 : 0)) host.Fail("a press at %d,%d automated Stages %d times", c.x, c.y, automated);
  }
  session.Click(93, 63);
  ReferencePanel reference(host);
  reference.Effect()->setParameter(reference.Effect(), 1, 0.2f);
  Picture shown, composed;
  if (session.CaptureAfterIdles(shown) && reference.Compose(composed)) {
    ExpectSame(host, "the panel with the second cell selected", shown, composed);
    ExpectChangedIn(host, "selecting the second cell", before, shown, {kStageGrid, kMixRing});
  }
}

TESTHOST_CHECK(EditorX11Overlay, "editor.overlay") {
  EditorSession session(host, 100, 100);
  Picture off;
  if (!session.Shown(off)) return;
  session.Log().requests.clear();
  session.Click(300, 90);
  Picture still;
  if (!session.CaptureAfterIdles(still)) return;
  ExpectSame(host, "the panel after a press outside the logo area", still, off);
  session.Click(20, 20);
  Picture on;
  if (!session.CaptureAfterIdles(on)) return;
  // A quarter of the panel is a rough lower bound that tells a real overlay from a small local
  // redraw.
  if (Compare(on, off).count < kWidth * kHeight / 4) host.Fail("the overlay changed only a few pixels");
  // This point is on the Mix knob, where other checks start a drag. With the overlay on, the press
  // must only turn it off; the log has been collecting since before the first click, so an edit
  // from any of the three presses would be found below.
  session.Click(38, 63);
  Picture back;
  if (session.CaptureAfterIdles(back)) ExpectSame(host, "the panel after the overlay is turned off", back, off);
  if (!Gestures(session.Log()).empty()) host.Fail("the overlay's presses reached a parameter");
}

TESTHOST_CHECK(EditorX11GrayedAtMixZero, "editor.grayedAtMixZero") {
  EditorSession session(host, 100, 100);
  Picture before;
  if (!session.Shown(before)) return;
  AEffect* effect = session.Effect();
  effect->setParameter(effect, 0, 0.0f);
  Picture grayed;
  if (!session.CaptureAfterIdles(grayed)) return;
  ReferencePanel reference(host);
  reference.Effect()->setParameter(reference.Effect(), 0, 0.0f);
  Picture composed;
  if (reference.Compose(composed)) ExpectSame(host, "the panel at Mix 0", grayed, composed);
  ExpectChangedIn(host, "Mix 0", before, grayed,
                  {kMixRing, kStageGrid, kFreqKnob, kFeedbackKnob, kSpreadKnob, kRateKnob, kDepthKnob});
  session.Log().requests.clear();
  // First a five-pixel drag on Freq, then a click on the second stage cell, both of which change a
  // value while Mix is above 0.
  session.Press(163, 63);
  for (int i = 1; i <= 5; ++i) session.Drag(163, 63 - i);
  session.Release(163, 58);
  session.Click(93, 63);
  std::vector<HostRequest> gestures = Gestures(session.Log());
  if (CountFor(gestures, audioMasterBeginEdit, 2) != 0 || CountFor(gestures, audioMasterAutomate, 2) != 0) {
    host.Fail("a press on the grayed Freq knob reached it");
  }
  if (CountFor(gestures, audioMasterAutomate, 1) != 0) host.Fail("a press on the grayed stage selector reached it");
}

TESTHOST_CHECK(EditorX11FollowsTheHost, "editor.hostChanges") {
  EditorSession session(host, 100, 100);
  Picture previous;
  if (!session.Shown(previous)) return;
  ReferencePanel reference(host);
  if (!reference.Effect()) return;
  // Each change is applied to both instances through the same calls. The reference is composed
  // afresh, while the session has to notice the change in its idle calls, so a difference points
  // at the open window.
  AEffect* const effects[] = {session.Effect(), reference.Effect()};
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
    // The bytes are copied out before the calls below change the instance they came from.
    chunk.assign(static_cast<char*>(data), static_cast<char*>(data) + size);
    // Moves the reference off the values stored in the chunk, so that the chunk case has to bring
    // them back and cannot pass by being ignored.
    r->setParameter(r, 2, 0.0f);
    r->setParameter(r, 4, 1.0f);
  }
  enum Kind { SetParameter, SetProgram, SetChunk };
  struct Case {
    const char* what;
    Kind kind;
    int index;
    float value;
  };
  const Case kCases[] = {
      {"program chunk with Freq 0.4 and Spread 0.2", SetChunk, 0, 0.0f},
      {"setParameter Freq 0.7", SetParameter, 2, 0.7f},
      {"setParameter Stages 0", SetParameter, 1, 0.0f},
      {"setParameter Mix 0.9", SetParameter, 0, 0.9f},
      {"program 2 (Twin)", SetProgram, 2, 0.0f},
      {"program 0", SetProgram, 0, 0.0f},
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
          // Each instance gets its own copy, because the call takes a writable pointer and one
          // instance must not be able to alter what the other receives.
          std::vector<char> copy = chunk;
          if (e->dispatcher(e, effSetChunk, 1, static_cast<VstIntPtr>(copy.size()), copy.data(), 0.0f) != 1) {
            host.Fail("the program chunk was refused");
          }
          break;
        }
      }
    }
    Picture shown, composed;
    if (!session.CaptureAfterIdles(shown) || !reference.Compose(composed)) return;
    ExpectSame(host, c.what, shown, composed);
    // Agreement with the reference is not enough, since a change that both ignored would also
    // agree. Each case must therefore look different from the one before it, which makes the order
    // of the cases part of the check.
    if (Compare(shown, previous).count == 0) host.Fail("%s: the window did not change", c.what);
    previous = shown;
  }
}

TESTHOST_CHECK(EditorX11OpensAndClosesRepeatedly, "editor.openClose") {
  EditorSession session(host, 100, 100);
  if (!session.Ready()) return;
  session.Settle(1);
  // Every opening makes a display connection; closing must give it back,
  // with every window and picture on it.
  int files = OpenFileCount();
  // The count was taken with the editor open, so closed must be one less and open the same again:
  // 12, then 11, then 12. The loop ends at the first failed round, which keeps one leak from
  // filling the report.
  for (int round = 0; round < 50 && !host.Failed(); ++round) {
    session.CloseEditor();
    XSync(session.HostDisplay(), False);
    if (!session.FrameChildren().empty()) host.Fail("round %d: a window is left after effEditClose", round);
    if (OpenFileCount() != files - 1) host.Fail("round %d: closing kept the display connection", round);
    if (!session.OpenEditor()) return;
    session.Idle();
  }
  if (OpenFileCount() != files) host.Fail("50 openings left %d files open", OpenFileCount() - files);

  // Opening while open replaces the window.
  if (!session.OpenEditor()) return;
  if (session.FrameChildren().size() != 1) host.Fail("reopening did not leave exactly the new window");
  Picture shown, composed;
  ReferencePanel reference(host);
  if (!session.CaptureAfterIdles(shown) || !reference.Compose(composed)) return;
  ExpectSame(host, "the panel after 50 openings", shown, composed);
  session.Log().requests.clear();
  session.Click(38, 63);
  if (CountFor(Gestures(session.Log()), audioMasterBeginEdit, 0) != 1) host.Fail("the reopened window took no press");
}

TESTHOST_CHECK(EditorX11TwoInstances, "editor.twoInstances") {
  EditorSession first(host, 100, 100);
  // Opens 200 pixels lower because the fake input goes to whatever is at that place on the screen,
  // and two frames at one position would cover each other.
  EditorSession second(host, 100, 300);
  Picture shownFirst, shownSecond;
  if (!first.Shown(shownFirst) || !second.Shown(shownSecond)) return;
  ExpectSame(host, "the second instance's panel", shownSecond, shownFirst);
  // One editor closes while the other stays in use, so anything the two might share has to outlive
  // the first. The drag on the second then shows it still takes input, and the first one's log
  // must stay empty.
  first.CloseEditor();
  AEffect* effect = second.Effect();
  effect->setParameter(effect, 2, 0.7f);
  Picture changed;
  if (second.CaptureAfterIdles(changed))
    ExpectChangedIn(host, "Freq 0.7 on the second", shownSecond, changed, {kFreqKnob, kBarStrip});
  first.Log().requests.clear();
  ExpectDragGesture(host, second, 0u, 31.0 * 4.0);
  if (!Gestures(first.Log()).empty()) host.Fail("the closed editor's instance saw requests");
}

TESTHOST_CHECK(EditorX11PassesKeysToTheHost, "editor.keys") {
  EditorSession session(host, 100, 100);
  Picture shown;
  if (!session.Shown(shown)) return;
  // A press gives the panel the keyboard; it takes no keys, so each press
  // and release reaches the host's window.
  session.Click(300, 95);
  Display* display = session.HostDisplay();
  XSync(display, False);
  XEvent event;
  // Empties the queue of key events from before the test, so that the count of 6 below covers just
  // the three keys sent here.
  while (XCheckWindowEvent(display, session.Frame(), KeyPressMask | KeyReleaseMask, &event)) {
  }
  session.Log().requests.clear();
  const KeySym kKeys[] = {XK_a, XK_F1, XK_space};
  for (KeySym key : kKeys) {
    session.FakeKey(key, true);
    session.FakeKey(key, false);
  }
  session.Settle(1);
  std::vector<std::pair<int, KeySym>> got;
  while (XCheckWindowEvent(display, session.Frame(), KeyPressMask | KeyReleaseMask, &event)) {
    // Index 0 asks for the key's unshifted symbol, the same one FakeKey turned into a keycode.
    got.emplace_back(event.type, XLookupKeysym(&event.xkey, 0));
  }
  if (got.size() != 6) {
    host.Fail("the host's window received %u key events instead of 6", static_cast<unsigned>(got.size()));
    return;
  }
  for (std::size_t i = 0; i < got.size(); ++i) {
    // Events must come in the order sent, a press and a release for each key: event 3 is odd, so a
    // release, and 3 / 2 gives key 1, F1.
    int type = i % 2 == 0 ? KeyPress : KeyRelease;
    if (got[i].first != type || got[i].second != kKeys[i / 2])
      host.Fail("key event %u reached the host changed", static_cast<unsigned>(i));
  }
  if (!Gestures(session.Log()).empty()) host.Fail("a key changed a parameter");
}

TESTHOST_CHECK(EditorX11ButtonsAndGrab, "editor.buttons") {
  EditorSession session(host, 100, 100);
  Picture shown;
  if (!session.Shown(shown)) return;

  // A drag that leaves the window and is released outside still arrives.
  session.Log().requests.clear();
  session.Press(38, 63);
  session.Drag(38, 53);
  session.Drag(38, -20);
  session.Release(38, -20);
  std::vector<HostRequest> gestures = Gestures(session.Log());
  if (CountFor(gestures, audioMasterBeginEdit, 0) != 1 || CountFor(gestures, audioMasterEndEdit, 0) != 1) {
    host.Fail("a drag released outside the window did not begin and end one edit");
  }
  // Mix starts at 0.5 and the pointer ends 83 pixels above the press, so moves beyond the window's
  // edge have to count and the value has to stop at 1.0.
  if (!Near(session.Effect()->getParameter(session.Effect(), 0), 1.0)) {
    host.Fail("the drag outside the window did not reach the top of Mix");
  }

  // The middle button presses like any; its release reaches nothing. The
  // right button drags like the left.
  session.Log().requests.clear();
  session.Press(163, 63, 0, Button2);
  session.Release(163, 63, 0, Button2);
  gestures = Gestures(session.Log());
  if (CountFor(gestures, audioMasterBeginEdit, 2) != 1 || CountFor(gestures, audioMasterEndEdit, 2) != 0) {
    host.Fail("a middle press and release did not give one begin edit and no end edit for Freq");
  }
  session.Log().requests.clear();
  session.Press(213, 63, 0, Button3);
  session.Drag(213, 53);
  session.Release(213, 53, 0, Button3);
  gestures = Gestures(session.Log());
  // The single ten-pixel drag is the one change. Release first moves to the same point again, and
  // that must not add a second automation.
  if (CountFor(gestures, audioMasterAutomate, 3) != 1 || CountFor(gestures, audioMasterEndEdit, 3) != 1) {
    host.Fail("a right-button drag did not move Feedback once and end the edit");
  }

  // Closing while a knob is held sends no release.
  session.Log().requests.clear();
  session.Press(38, 63);
  session.CloseEditor();
  // The server still holds the button down after the editor has closed, and that state would carry
  // over into later input. Releasing it also shows that a late release does not reach the closed
  // editor as an end edit.
  session.Button(Button1, false);
  gestures = Gestures(session.Log());
  if (CountFor(gestures, audioMasterBeginEdit, 0) != 1 || CountFor(gestures, audioMasterEndEdit, 0) != 0) {
    host.Fail("closing while a knob is held sent an end edit or lost the begin");
  }
}

TESTHOST_CHECK(EditorX11SurvivesItsParent, "editor.parentDestroyed") {
  EditorSession session(host, 100, 100);
  Picture shown;
  if (!session.Shown(shown)) return;
  int errors = gHostErrors;
  // The host destroys its window first, changes a value, idles and only
  // then closes the editor.
  session.DestroyFrame();
  session.Effect()->setParameter(session.Effect(), 2, 0.7f);
  // These idles run with the editor's window already gone and a changed value to show, so the
  // plug-in has a reason to draw into a window that no longer exists.
  session.Settle();
  session.CloseEditor();
  if (gHostErrors != errors) host.Fail("the plug-in's X errors reached the host's handler");
  if (!Near(session.Effect()->getParameter(session.Effect(), 2), 0.7)) host.Fail("the instance lost Freq");
}

TESTHOST_CHECK(EditorX11SurvivesALostConnection, "editor.connectionLost") {
  EditorSession session(host, 100, 100);
  Picture shown;
  if (!session.Shown(shown)) return;
  // The server drops the client that made the editor's window: the
  // plug-in's own connection breaks under it.
  XKillClient(session.HostDisplay(), session.Child());
  // The sync sends the kill out; the sleep after it leaves time for the broken connection to
  // become visible to the plug-in. The frame belongs to the host's connection and survives, so the
  // editor can be opened in it again.
  XSync(session.HostDisplay(), False);
  SleepMs(20);
  // Xlib by default ends the process when a connection breaks, so getting past these idle calls
  // and the close is itself part of the result.
  session.Settle();
  session.Effect()->setParameter(session.Effect(), 2, 0.7f);
  session.Settle();
  session.CloseEditor();
  if (!session.OpenEditor()) return;
  Picture again;
  // Freq was changed while the connection was down. A picture equal to the first one would mean
  // the new window did not pick up the instance's current value.
  if (session.CaptureAfterIdles(again) && Compare(again, shown).count == 0) {
    host.Fail("the editor reopened after a lost connection shows the old Freq");
  }
}

TESTHOST_CHECK(EditorX11RefusesAMissingParent, "editor.missingParent") {
  EditorSession session(host, 100, 100);
  if (!session.Ready()) return;
  // A Window id the server does not know: no editor, no error for the host.
  session.DestroyFrame();
  void* gone = reinterpret_cast<void*>(static_cast<std::uintptr_t>(session.Frame()));
  int errors = gHostErrors;
  // Dispatched directly, since OpenEditor() would report the expected refusal as a failure.
  if (host.Dispatch(session.Effect(), effEditOpen, 0, 0, gone) != 0)
    host.Fail("effEditOpen in a missing window answered 1");
  if (!HostHandlerInstalled()) host.Fail("a refused effEditOpen left an X error handler of its own installed");
  if (gHostErrors != errors) host.Fail("the refused opening's X errors reached the host's handler");
  // A host may go on with its usual calls after a refusal, so an idle and a close must still pass
  // and leave the host's error handler in place.
  session.Idle();
  session.CloseEditor();
}

}  // namespace lumeta

// Keys that reach the editor's window go on to the host's window.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <utility>
#include <vector>

#include "tests/host/Host.h"
#include "tests/host/checks/EditGestures.h"
#include "tests/host/checks/X11EditorSession.h"

namespace lumeta {

TESTHOST_CHECK(EditorX11PassesKeysToTheHost, "editor.keys") {
  X11EditorSession session(host, 100, 100);
  Picture shown;
  if (!session.Shown(shown)) return;
  // A press gives the panel the keyboard; it takes no keys, so each press
  // and release reaches the host's window.
  session.Click(300, 95);
  Display* display = session.HostDisplay();
  XSync(display, False);
  XEvent event;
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
    got.emplace_back(event.type, XLookupKeysym(&event.xkey, 0));
  }
  if (got.size() != 6) {
    host.Fail("the host's window received %u key events instead of 6", static_cast<unsigned>(got.size()));
    return;
  }
  for (std::size_t i = 0; i < got.size(); ++i) {
    int type = i % 2 == 0 ? KeyPress : KeyRelease;
    if (got[i].first != type || got[i].second != kKeys[i / 2])
      host.Fail("key event %u reached the host changed", static_cast<unsigned>(i));
  }
  if (!Gestures(session.Log()).empty()) host.Fail("a key changed a parameter");
}

}  // namespace lumeta

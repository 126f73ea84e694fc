// Keys that reach the editor's window go on to the host's window.

#include <windows.h>

#include <utility>
#include <vector>

#include "tests/host/Host.h"
#include "tests/host/checks/EditGestures.h"
#include "tests/host/checks/WinEditorSession.h"

namespace lumeta {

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
  WinEditorSession session(host, 100, 100);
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

}  // namespace lumeta

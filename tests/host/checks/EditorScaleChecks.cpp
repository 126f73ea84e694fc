// The panel at the host's scale, on every window system: the content-scale
// hint while the window is open, the host's answer to the resize, and what
// the window shows against the panel composed in-process at that scale.

#include <cstdlib>
#include <string>

#include "tests/host/Host.h"
#include "tests/host/checks/EditorWindow.h"
#include "tests/host/checks/PanelPng.h"
#include "tests/host/checks/PanelReference.h"

namespace lumeta {

namespace {

// Index and value that together mark an effVendorSpecific call as the scale hint; the factor
// itself travels in the float argument.
constexpr VstInt32 kScaleHintIndex = 0x50726553;
constexpr VstIntPtr kScaleHintValue = 0x41654373;

// The checks below expect 1 when the host went along with the resize and 0 when it refused.
VstIntPtr SendScaleHint(HostContext& host, AEffect* effect, float factor) {
  return host.Dispatch(effect, effVendorSpecific, kScaleHintIndex, kScaleHintValue, nullptr, factor);
}

// Searches from the newest request back, so requests from earlier scales do not matter. The width
// travels in the request's index and the height in its value. Without any request both outputs
// keep what the caller put in.
bool LastSizeRequest(const InstanceLog& log, int& width, int& height) {
  for (auto it = log.requests.rbegin(); it != log.requests.rend(); ++it) {
    if (it->opcode != audioMasterSizeWindow) continue;
    width = it->index;
    height = static_cast<int>(it->value);
    return true;
  }
  return false;
}

// The number of pixels that differ, and the first of them.
int Differences(const Picture& got, const Picture& want, int width, int& firstX, int& firstY) {
  int count = 0;
  for (std::size_t i = 0; i < got.size() && i < want.size(); ++i) {
    if (got[i] == want[i]) continue;
    // Only the first difference sets the position. In a picture 848 wide, pixel 1700 is column 4
    // of row 2.
    if (count++ == 0) {
      firstX = static_cast<int>(i % static_cast<std::size_t>(width));
      firstY = static_cast<int>(i / static_cast<std::size_t>(width));
    }
  }
  // Pictures of different size give -1, which the caller's test against 0 also counts as a
  // failure.
  return got.size() == want.size() ? count : -1;
}

// Composing the reference comes first because it also yields the size expected at this factor. The
// child window must have that size before its pixels are captured and compared.
void ExpectShows(HostContext& host, EditorWindow& window, ReferencePanel& reference, double factor, const char* what) {
  Picture want, shown;
  int width = 0, height = 0;
  if (!reference.ComposeAt(factor, want, width, height)) return;
  int childWidth = 0, childHeight = 0;
  if (!window.ChildSize(childWidth, childHeight) || childWidth != width || childHeight != height) {
    host.Fail("%s: the editor window is %dx%d, not %dx%d", what, childWidth, childHeight, width, height);
    return;
  }
  if (!window.CaptureSizeRedrawn(shown, width, height)) return;
  int x = 0, y = 0;
  int count = Differences(shown, want, width, x, y);
  if (count != 0) {
    host.Fail("%s: %d pixels differ from the panel composed in-process at %gx, first at %d,%d", what, count, factor, x,
              y);
  }
  // 2.0 is exact in float and double, so the plain comparison holds. The picture is written even
  // when pixels differed, and goes to the current directory if the variable is unset or empty.
  if (factor == 2.0) {
    const char* folder = std::getenv("LUMETA_SCREENSHOT_DIR");
    std::string path = std::string(folder && folder[0] ? folder : ".") + "/panel-2x.png";
    if (!SavePngSized(path, shown, width, height)) host.Fail("the 2x screenshot was not written to %s", path.c_str());
  }
}

}  // namespace

TESTHOST_CHECK(EditorTakesTheHostsScaleWhileOpen, "editor.scaleWhileOpen") {
  std::unique_ptr<EditorWindow> window = OpenEditorWindow(host, 100, 100);
  if (!window || !window->Ready()) return;
  AEffect* effect = window->Effect();
  InstanceLog& log = window->Log();
  ReferencePanel reference(host);
  // Makes the host accept resize requests; the refusal check below leaves this unset.
  log.acceptsSizeWindow = true;

  struct Case {
    float factor;
    int width, height;
  };
  // Back to 1x last: the panel there is the one it always was.
  const Case kCases[] = {{2.0f, 848, 208}, {1.5f, 636, 156}, {1.0f, 424, 104}};
  for (const Case& c : kCases) {
    if (SendScaleHint(host, effect, c.factor) != 1) host.Fail("the %gx hint was not taken", c.factor);
    int width = 0, height = 0;
    // The log is not emptied between cases. If a hint brought no new request, the previous case's
    // size would be found here and would not match.
    if (!LastSizeRequest(log, width, height) || width != c.width || height != c.height) {
      host.Fail("at %gx the plug-in asked for %dx%d, not %dx%d", c.factor, width, height, c.width, c.height);
    }
    // Accepting the request resizes nothing by itself, so the check plays the host's part and
    // resizes the frame before it looks at the window.
    window->ResizeFrame(c.width, c.height);
    ERect* rect = nullptr;
    host.Dispatch(effect, effEditGetRect, 0, 0, &rect);
    if (!rect || rect->right != c.width || rect->bottom != c.height) {
      host.Fail("at %gx effEditGetRect gives %dx%d", c.factor, rect ? rect->right : -1, rect ? rect->bottom : -1);
    }
    ExpectShows(host, *window, reference, c.factor, "after the hint");
  }
}

// The host refuses the resize here, so the hint must fail and leave size, picture and input as
// they were at 1x. Exactly one request is allowed, so the plug-in may not keep asking.
TESTHOST_CHECK(EditorKeepsItsScaleWhenTheHostRefuses, "editor.scaleRefused") {
  std::unique_ptr<EditorWindow> window = OpenEditorWindow(host, 100, 100);
  if (!window || !window->Ready()) return;
  AEffect* effect = window->Effect();
  ReferencePanel reference(host);
  if (SendScaleHint(host, effect, 2.0f) != 0) host.Fail("a refused resize still counted as taken");
  if (window->Log().Count(audioMasterSizeWindow) != 1) host.Fail("the plug-in did not ask the host to resize once");
  ERect* rect = nullptr;
  host.Dispatch(effect, effEditGetRect, 0, 0, &rect);
  if (!rect || rect->right != kPanelWidth || rect->bottom != kPanelHeight)
    host.Fail("the refused scale changed the size");
  // Still the working 1x panel: a click on the stage pad's first cell
  // shows one section.
  Picture before, after;
  // Captured before the click, so the comparison at the end has the untouched pad to go by.
  if (!window->Shown(before)) return;
  ExpectShows(host, *window, reference, 1.0, "after the refusal");
  window->Click(kStageGrid.left + 3, kStageGrid.top + 3);
  if (!window->CaptureRedrawn(after)) return;
  // Compares only inside the pad: the Mix ring changes colour with the number of stages too and
  // would otherwise hide a pad that stayed the same.
  if (Compare(after, before, {kStageGrid.left, kStageGrid.top, kStageGrid.right, kStageGrid.bottom, "pad"}).count ==
      0) {
    host.Fail("the stage pad did not follow a click after the refused scale");
  }
}

}  // namespace lumeta

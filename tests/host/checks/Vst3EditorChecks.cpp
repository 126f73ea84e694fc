// The view the controller makes, before any window: one at a time, only
// for "editor", this system's window type only, the panel's fixed size.

#include <cstring>

#include "tests/host/checks/PanelPicture.h"
#include "tests/host/vst3/PlugFrame.h"
#include "tests/host/vst3/Vst3Host.h"
#include "tests/host/vst3/Vst3Instance.h"

namespace lumeta {

using namespace vst3;

VST3_CHECK(Vst3EditorViewRules, "vst3.editor.view") {
  auto instance = host.Create();
  if (!instance) return;
  IEditController* controller = instance->Controller();
  for (const char* name : {"other", "Editor", "editor2", ""}) {
    IPlugView* wrong = controller->createView(name);
    if (wrong) {
      host.Fail("createView(\"%s\") gave a view", name);
      wrong->release();
    }
  }
  if (controller->createView(nullptr)) host.Fail("createView(null) gave a view");
  IPlugView* view = controller->createView(kEditorViewType);
  if (!view) {
    host.Fail("createView(\"editor\") gave no view");
    return;
  }
  IPlugView* second = controller->createView(kEditorViewType);
  if (second) {
    host.Fail("a second view was made while the first lives");
    second->release();
  }
#ifdef _WIN32
  const char* own = PlatformTypes::kHWND;
#else
  const char* own = PlatformTypes::kX11EmbedWindowID;
#endif
  const char* kTypes[] = {PlatformTypes::kHWND,   PlatformTypes::kX11EmbedWindowID, PlatformTypes::kNSView,
                          PlatformTypes::kHIView, PlatformTypes::kUIView,           "",
                          "x11embedwindowid"};
  for (const char* type : kTypes) {
    tresult want = std::strcmp(type, own) == 0 ? kResultTrue : kResultFalse;
    if (view->isPlatformTypeSupported(type) != want) host.Fail("isPlatformTypeSupported(\"%s\")", type);
  }
  if (view->isPlatformTypeSupported(nullptr) == kResultTrue) host.Fail("isPlatformTypeSupported(null) answered true");
  ViewRect rect{-1, -1, -1, -1};
  if (view->getSize(&rect) != kResultOk || rect.left != 0 || rect.top != 0 || rect.right != kPanelWidth ||
      rect.bottom != kPanelHeight) {
    host.Fail("getSize gave %d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
  }
  if (view->getSize(nullptr) == kResultOk) host.Fail("getSize(null) answered kResultOk");
  if (view->canResize() != kResultFalse) host.Fail("canResize did not answer kResultFalse");
  // A window type that is not ours, or no parent, is refused.
  if (view->attached(reinterpret_cast<void*>(1), PlatformTypes::kNSView) == kResultOk) host.Fail("attached as NSView");
  if (view->attached(nullptr, own) == kResultOk) host.Fail("attached to no parent");
  PlugFrame frame(true);
  if (view->setFrame(&frame) != kResultOk) host.Fail("setFrame was refused");
  // The run loop is the window's, asked for when a window exists.
  if (frame.RunLoopQueries() != 0) host.Fail("setFrame asked the frame for its run loop");
  view->setFrame(nullptr);
  if (frame.ExtraReferences() != 0)
    host.Fail("setFrame(null) kept %u references to the frame", frame.ExtraReferences());
  uint32 left = view->release();
  if (left != 0) host.Fail("the view's last release left %u references", left);
  // Once it is gone, a new one may be made.
  IPlugView* again = controller->createView(kEditorViewType);
  if (!again) host.Fail("no view after the first was released");
  if (again) again->release();
}

}  // namespace lumeta

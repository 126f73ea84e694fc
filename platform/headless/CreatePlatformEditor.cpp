// The editor of a build without a window library: the substitute, which
// never opens a window for a host.

#include "editor/EditorWindowFactory.h"
#include "platform/headless/IEditorHeadless.h"

#include <new>

namespace lumeta {

IPlatformEditor* CreatePlatformEditor(IEffectBase* plugin, int width, int height, int frameRate,
                                      void* moduleHandle) noexcept {
  IEditorHeadless* editor = new (std::nothrow) IEditorHeadless(plugin, width, height, frameRate);
  if (editor) editor->SetInstanceHandle(moduleHandle);
  return editor;
}

}  // namespace lumeta

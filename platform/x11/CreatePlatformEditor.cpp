// The window library's editor: the X11 child window.

#include "editor/EditorWindowFactory.h"
#include "platform/x11/IEditorX11.h"

#include <new>

namespace lumeta {

IPlatformEditor* CreatePlatformEditor(IEffectBase* plugin, int width, int height, int frameRate,
                                      void* moduleHandle) noexcept {
  IEditorX11* editor = new (std::nothrow) IEditorX11(plugin, width, height, frameRate);
  if (editor) editor->SetInstanceHandle(moduleHandle);
  return editor;
}

}  // namespace lumeta

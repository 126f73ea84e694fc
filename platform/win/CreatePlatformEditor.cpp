// The window library's editor: the Windows child window.

#include "editor/EditorWindowFactory.h"
#include "platform/win/IEditorWin.h"

#include <new>

namespace lumeta {

IPlatformEditor* CreatePlatformEditor(IEffectBase* plugin, int width, int height, int frameRate,
                                      void* moduleHandle) noexcept {
  IEditorWin* editor = new (std::nothrow) IEditorWin(plugin, width, height, frameRate);
  if (editor) editor->SetInstanceHandle(moduleHandle);
  return editor;
}

}  // namespace lumeta

#include "editor/IPlatformEditor.h"

#include "editor/PngResource.h"

namespace lumeta {

IPlatformEditor::IPlatformEditor(IEffectBase* plugin, int width, int height, int frameRate,
                                 ResourceFinder finder) noexcept
    : IEditor(plugin, width, height, frameRate), finder_(finder) {}

KitMemBitmap* IPlatformEditor::LoadPictureResource(int resourceId, const char* fileName) noexcept {
  return LoadPngResource(finder_, instance_, resourceId, fileName);
}

}  // namespace lumeta
